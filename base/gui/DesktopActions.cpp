/*
 * Carries out the desktop actions with JUCE's own calls: a browser launch, starting a file as a
 * process, an asynchronous native message box and an asynchronous save dialog. The factory returns
 * a fresh instance on each call. That instance holds the single file chooser that a pending save
 * dialog needs.
 */
#include "DesktopActions.h"

namespace QBK
{

namespace
{
class SystemDesktopActions : public DesktopActions
{
public:
    void openWebPage(const juce::URL& address) override { address.launchInDefaultBrowser(); }

    void openFile(const juce::File& file) override { file.startAsProcess(); }

    void showMessage(const juce::String& title, const juce::String& text,
                     juce::Component* owner) override
    {
        juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::NoIcon, title, text,
                                                    owner, nullptr);
    }

    void chooseFileToSave(const juce::String& title, const juce::File& startFolder,
                          const juce::String& pattern,
                          std::function<void(const juce::File&)> onChosen) override
    {
        // The chooser must outlive its asynchronous dialog; a second request replaces it.
        chooser = std::make_unique<juce::FileChooser>(title, startFolder, pattern, true);
        const auto flags = juce::FileBrowserComponent::saveMode |
                           juce::FileBrowserComponent::canSelectFiles |
                           juce::FileBrowserComponent::warnAboutOverwriting;
        // The handler is moved into the callback, so it lives as long as the dialog does and not
        // only as long as this call.
        chooser->launchAsync(flags, [onChosen = std::move(onChosen)](const juce::FileChooser& fc)
                             { onChosen(fc.getResult()); });
    }

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

std::unique_ptr<DesktopActions> createSystemDesktopActions()
{
    return std::make_unique<SystemDesktopActions>();
}

} // namespace QBK
