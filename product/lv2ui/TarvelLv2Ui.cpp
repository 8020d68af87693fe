#include "TarvelLv2Ui.h"

#include "HostScale.h"
#include "SpawningDesktopActions.h"
#include "TarvelEditor.h"
#include "TarvelProcessor.h"

#include <cstring>
#include <iostream>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

namespace QBK::TarvelLv2
{

namespace
{
const void* featureData(const LV2_Feature* const* features, const char* uri)
{
    if (features == nullptr)
        return nullptr;
    for (auto* const* feature = features; *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

// The host's display scale (ui:scaleFactor among the options), or 0 when it gives none.
float hostScaleFactor(const LV2_Feature* const* features)
{
    const auto* options =
        static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    if (options == nullptr || map == nullptr || map->map == nullptr)
        return 0.0f;
    const LV2_URID scaleKey = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    for (const auto* option = options; option->key != 0; ++option)
        if (option->key == scaleKey && option->type == floatType && option->size == sizeof(float) &&
            option->value != nullptr)
        {
            float factor = 0.0f;
            std::memcpy(&factor, option->value, sizeof factor);
            return factor;
        }
    return 0.0f;
}
} // namespace

std::unique_ptr<TarvelLv2Ui> TarvelLv2Ui::create(LV2UI_Write_Function write,
                                                 LV2UI_Controller controller, LV2UI_Widget* widget,
                                                 const LV2_Feature* const* features)
{
    // The parent is an X11 window id; a missing feature and window 0 both mean no window.
    HostFeatures host;
    host.parentWindow = const_cast<void*>(featureData(features, LV2_UI__parent));
    if (host.parentWindow == nullptr)
    {
        std::cerr << "Tarvel: the host gave the editor no window to live in (ui:parent)\n";
        return nullptr;
    }
    if (write == nullptr || widget == nullptr)
    {
        std::cerr << "Tarvel: the host gave the editor no way to write the plug-in's ports or to "
                     "take its window\n";
        return nullptr;
    }
    host.resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));

    host.scaleFactor = hostScaleFactor(features);

    std::unique_ptr<TarvelLv2Ui> ui(new TarvelLv2Ui({write, controller, host.touch}, host));
    *widget = ui->editor->getWindowHandle();
    return ui;
}

TarvelLv2Ui::TarvelLv2Ui(PortBridge::Host host, const HostFeatures& features)
    : processor(TarvelProcessor::createParameterModel()), bridge(*processor, host),
      resize(features.resize)
{
    // A host that tells its scale has the first editor open at it; the editor's own settings
    // then apply the user's GUI Size on top.
    if (features.scaleFactor > 0.0f)
        HostScale::setHostFactor(features.scaleFactor);
    editor.reset(processor->createEditor());
    if (auto* face = dynamic_cast<BaseEditor*>(editor.get()))
        face->settingsMenu().setDesktopActions(createSpawningDesktopActions());
    editor->addToDesktop(0, features.parentWindow);
    editor->setVisible(true);
    tellHostTheSize();
}

TarvelLv2Ui::~TarvelLv2Ui()
{
    messageLoop->claimCurrentThread();
    if (editor != nullptr)
        processor->editorBeingDeleted(editor.get());
    editor.reset();
}

void TarvelLv2Ui::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    messageLoop->claimCurrentThread();
    bridge.portEvent(port, bufferSize, format, buffer);
}

int TarvelLv2Ui::idle()
{
    messageLoop->dispatchPending();
    // The size menu rescales the window without any call from the host.
    tellHostTheSize();
    return 0;
}

// The window is as large as the editor's fixed logical size times the user's size preference
// (and the screen's own scale); the host's frame follows it through ui:resize when it offers that.
void TarvelLv2Ui::tellHostTheSize()
{
    auto* peer = editor->getPeer();
    if (peer == nullptr)
        return;
    const auto scale = peer->getPlatformScaleFactor() *
                       static_cast<double>(juce::Desktop::getInstance().getGlobalScaleFactor());
    const juce::Rectangle<int> size(juce::roundToInt(editor->getWidth() * scale),
                                    juce::roundToInt(editor->getHeight() * scale));
    if (size == reportedSize)
        return;
    reportedSize = size;
    if (resize != nullptr && resize->ui_resize != nullptr)
        resize->ui_resize(resize->handle, size.getWidth(), size.getHeight());
}

} // namespace QBK::TarvelLv2
