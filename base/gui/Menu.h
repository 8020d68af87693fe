#pragma once

#include "DesktopActions.h"
#include "MenuChoices.h"
#include "MenuHost.h"
#include "ProductIdentity.h"
#include "UserSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace QBK
{

// The editor's settings menu: it holds the user's three editor preferences, applies them to the
// editor, keeps them in the per-user settings file, and carries out the menu's commands. Its
// choices are the preferences' values from UserSettings.h (Menu::MenuChoice) and its commands
// (Menu::Command, MenuChoices.h). It reaches the editor through MenuHost alone.
class Menu : public MenuChoiceValues, public MenuCommands
{
public:
    // Reads nothing from disk: the editor factory calls loadSettings() once the editor is built.
    // The settings file lies in the maker's folder of `identity`.
    Menu(MenuHost& host, const ProductIdentity& identity);
    virtual ~Menu();

    // Each setter applies its preference to the editor and records it in `settings`; none of
    // them writes the file.
    void setKnobMode(MenuChoice choice);
    void setKnobSensitivity(MenuChoice choice);
    void setUiSize(MenuChoice choice);

    // Reads the settings file (defaults for anything missing or unusable) and applies it.
    void loadSettings();
    void applySettings(const UserSettings& chosen);
    // Writes `settings` to the settings file; a failure keeps the previous file and is silent.
    void saveSettings();

    // Opens the popup menu at the mouse; the pick arrives later in handleMenuResult().
    void show();
    juce::PopupMenu buildPopupMenu() const;
    // The callback of a shown menu. It holds the menu weakly, so a pick that arrives after the
    // editor has closed does nothing.
    std::function<void(int)> makeResultHandler();
    void handleMenuResult(int itemID);

    // Asks for a file, then writes the controls' values to it (see PresetExport.h).
    void savePreset();
    void exportPresetTo(const juce::File& target) const;

    // The local manual when it is installed, else the online one.
    void openManual(const juce::File& localManual);
    static juce::File localManualFile(const ProductIdentity& identity);
    void showInfo();

    // Tests replace the system's browser, message box and file chooser with recorders, and a
    // host-embedded editor replaces the ways of starting other programs.
    void setDesktopActions(std::unique_ptr<DesktopActions> actions);
    // Through the desktop actions, as every web page the editor opens.
    void openWebPage(const juce::URL& address);

    static juce::String defaultSettingsPath(const ProductIdentity& identity);
    // The file this menu reads and writes, fixed when it is made.
    const juce::String& settingsFile() const { return settingsPath; }
    // The preferences as the next save writes them.
    const juce::NamedValueSet& recordedSettings() const { return settings->getProperties(); }

private:
    void runCommand(int itemID);

    MenuHost& editor;
    int knobMode = KnobLinear;
    int knobSensitivity = SensitivityNormal;
    int uiSize = SizeM;
    const juce::DynamicObject::Ptr settings;
    const juce::String settingsPath;

    std::unique_ptr<DesktopActions> desktop;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Menu)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Menu)
};

} // namespace QBK
