#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace QBK
{

// What the settings menu asks of the desktop: a browser, the default application for a file, a
// message box and a save dialog. The menu's tests put recorders in their place.
class DesktopActions
{
public:
    virtual ~DesktopActions() = default;

    virtual void openWebPage(const juce::URL& address) = 0;
    virtual void openFile(const juce::File& file) = 0;
    virtual void showMessage(const juce::String& title, const juce::String& text,
                             juce::Component* owner) = 0;
    // Calls `onChosen` once the dialog closes, with no file when the user cancelled.
    virtual void chooseFileToSave(const juce::String& title, const juce::File& startFolder,
                                  const juce::String& pattern,
                                  std::function<void(const juce::File&)> onChosen) = 0;
};

std::unique_ptr<DesktopActions> createSystemDesktopActions();

} // namespace QBK
