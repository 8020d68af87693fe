/*
 * Embeds the processor's JUCE editor in a window the host provides and converts between JUCE
 * logical units and the host's physical pixels. Each size is the editor's logical size times
 * pixelsPerUnit, rounded. nearestChoice tries every GUI Size choice through offeredSize and keeps
 * the closest one. takeHostSize accepts a host size only when it equals one of those offered
 * sizes, and then saves it as the user's GUI Size. reportedWidth and reportedHeight hold the last
 * size the host was told, so sizeChanged can notice a size the user picked in the editor's menu.
 */
#include "EditorWindow.h"

#include "BaseEditor.h"
#include "HostScale.h"
#include "MenuChoices.h"
#include "TarvelProcessor.h"

#if JUCE_LINUX
#include "SpawningDesktopActions.h"
#endif

#include <cmath>
#include <cstring>

namespace QBK::TarvelClap
{

namespace
{
#if JUCE_WINDOWS
// Each platform supports one window API, and supportsApi compares it by the string's content.
constexpr const char* windowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* windowApi = CLAP_WINDOW_API_X11;
#endif

uint32_t pixels(double length)
{
    // Rounds to the nearest pixel instead of truncating, so 899.6 gives 900.
    return static_cast<uint32_t>(std::lround(length));
}
} // namespace

EditorWindow::EditorWindow(TarvelProcessor& modelToShow) : model(modelToShow)
{
    // The editor is owned here, and the destructor tells the model about it before deleting it.
    editor.reset(model.createEditor());
#if JUCE_LINUX
    // Inside a host's process the editor never forks it.
    if (auto* face = dynamic_cast<BaseEditor*>(editor.get()))
        face->settingsMenu().setDesktopActions(createSpawningDesktopActions());
#endif
    // Sets the reported size to the starting size, so sizeChanged reports only later changes.
    size(reportedWidth, reportedHeight);
}

EditorWindow::~EditorWindow()
{
    // editorBeingDeleted runs while the editor still exists, before reset deletes it.
    if (editor != nullptr)
        model.editorBeingDeleted(editor.get());
    editor.reset();
}

bool EditorWindow::supportsApi(const char* api, bool floating)
{
    // Only embedded windows of this platform's API are accepted; a floating window or a null api
    // is refused.
    return api != nullptr && !floating && std::strcmp(api, windowApi) == 0;
}

const char* EditorWindow::preferredApi()
{
    return windowApi;
}

bool EditorWindow::attachTo(const clap_window_t& window)
{
    if (!supportsApi(window.api, false))
        return false;
#if JUCE_WINDOWS
    void* parent = window.win32;
#else
    // JUCE takes the X11 window id in a pointer-sized handle, as it takes a Win32 one.
    void* parent = reinterpret_cast<void*>(window.x11); // NOLINT(performance-no-int-to-ptr)
#endif
    // A null handle, which includes an X11 id of 0, is refused before addToDesktop.
    if (parent == nullptr)
        return false;
    editor->addToDesktop(0, parent);
    editor->setVisible(true);
    return true;
}

void EditorWindow::setVisible(bool visible)
{
    editor->setVisible(visible);
}

// JUCE draws a logical unit as the global scale (host x GUI Size) times the display's own.
double EditorWindow::pixelsPerUnit() const
{
    const auto* peer = editor->getPeer();
    // Before the editor is attached it has no peer, so the display's factor counts as 1.0. A
    // global factor of 1.5 on a display of 2.0 gives 3.0 pixels per unit.
    const double display = peer != nullptr ? peer->getPlatformScaleFactor() : 1.0;
    return display * static_cast<double>(juce::Desktop::getInstance().getGlobalScaleFactor());
}

void EditorWindow::size(uint32_t& width, uint32_t& height) const
{
    // A 600 x 400 editor at 1.5 pixels per unit reports 900 x 600.
    width = pixels(editor->getWidth() * pixelsPerUnit());
    height = pixels(editor->getHeight() * pixelsPerUnit());
}

void EditorWindow::offeredSize(float userFactor, uint32_t& width, uint32_t& height) const
{
    // pixelsPerUnit already contains the current GUI Size factor through the global scale.
    // Dividing by it and multiplying by the candidate gives that candidate's pixels per unit: at
    // 2.0 pixels per unit, a current factor of 1.0 and a candidate of 1.25 give 2.5, so a 600-wide
    // editor offers 1500.
    const double scale = pixelsPerUnit() / static_cast<double>(HostScale::userFactor()) *
                         static_cast<double>(userFactor);
    width = pixels(editor->getWidth() * scale);
    height = pixels(editor->getHeight() * scale);
}

// The GUI Size whose window is nearest to the given size.
MenuChoice EditorWindow::nearestChoice(uint32_t width, uint32_t height) const
{
    // Starts at the first choice with an infinite distance, so the first candidate always wins its
    // comparison and some choice is always returned.
    auto nearest = static_cast<MenuChoice>(MenuChoices::uiSizes.first);
    double nearestDistance = HUGE_VAL;
    for (int choice = MenuChoices::uiSizes.first; choice <= MenuChoices::uiSizes.last; ++choice)
    {
        uint32_t w = 0, h = 0;
        offeredSize(MenuChoices::scaleFactor(static_cast<MenuChoice>(choice)), w, h);
        // The distance is the sum of the width and height differences. Because the test is strict,
        // a tie keeps the earlier choice.
        const double distance =
            std::fabs(static_cast<double>(w) - width) + std::fabs(static_cast<double>(h) - height);
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = static_cast<MenuChoice>(choice);
        }
    }
    return nearest;
}

void EditorWindow::nearestOfferedSize(uint32_t& width, uint32_t& height) const
{
    // Overwrites the host's size in place with the size the nearest choice offers.
    offeredSize(MenuChoices::scaleFactor(nearestChoice(width, height)), width, height);
}

bool EditorWindow::takeHostSize(uint32_t width, uint32_t height)
{
    uint32_t current = 0, currentHeight = 0;
    size(current, currentHeight);
    // When the host's size already matches, it is accepted without touching the settings.
    if (current == width && currentHeight == height)
        return true;
    const MenuChoice choice = nearestChoice(width, height);
    uint32_t offeredWidth = 0, offeredHeight = 0;
    offeredSize(MenuChoices::scaleFactor(choice), offeredWidth, offeredHeight);
    auto* face = dynamic_cast<BaseEditor*>(editor.get());
    // Only an exact offered size is taken, and only when the editor is a BaseEditor that has the
    // settings menu.
    if (offeredWidth != width || offeredHeight != height || face == nullptr)
        return false;
    face->settingsMenu().setUiSize(choice);
    // Setting the GUI Size and then saving makes the host's pick the user's stored preference.
    face->settingsMenu().saveSettings();
    // Updates the reported size so that the next sizeChanged does not send the host's own size
    // back to it.
    size(reportedWidth, reportedHeight);
    return true;
}

bool EditorWindow::sizeChanged()
{
    uint32_t width = 0, height = 0;
    size(width, height);
    // Reports each change only once, because the new size becomes the reported one.
    if (width == reportedWidth && height == reportedHeight)
        return false;
    reportedWidth = width;
    reportedHeight = height;
    return true;
}

} // namespace QBK::TarvelClap
