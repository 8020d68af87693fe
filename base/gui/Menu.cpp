/*
 * Runs the settings menu. It builds a popup with three preference submenus and five commands,
 * applies each pick to the editor's knobs or the global scale, and records it in a JSON object
 * that is written to the shared settings file. Commands go to the editor or to the replaceable
 * DesktopActions. Asynchronous callbacks hold a WeakReference, so a menu destroyed while its popup
 * or save dialog is open is skipped.
 */
#include "Menu.h"

#include "AtomicFileWrite.h"
#include "HostScale.h"
#include "MenuChoices.h"
#include "UserSettings.h"

namespace QBK
{

namespace
{
// Adds every ID from the group's first to its last, both included, and ticks the current choice.
// The item ID is the choice value itself, which handleMenuResult relies on.
juce::PopupMenu choiceSubMenu(MenuChoices::Group group, int tickedChoice)
{
    juce::PopupMenu subMenu;
    for (auto id = int(group.first); id <= int(group.last); ++id)
        subMenu.addItem(id, MenuChoices::menuText(id), true, id == tickedChoice);
    return subMenu;
}

// The command's enum value doubles as its menu item ID.
void addCommand(juce::PopupMenu& menu, Menu::Command command)
{
    menu.addItem(command, MenuChoices::menuText(command));
}
} // namespace

// Until loadSettings or a pick runs, the settings object is empty and the knobs keep the style
// they were built with.
Menu::Menu(MenuHost& host, const ProductIdentity& identity)
    : editor(host), settings(new juce::DynamicObject()),
      settingsPath(defaultSettingsPath(identity)), desktop(createSystemDesktopActions())
{
}

Menu::~Menu() = default;

juce::String Menu::defaultSettingsPath(const ProductIdentity& identity)
{
    // One file for all the maker's products, every instance in every host: the name holds no
    // product.
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
               .getFullPathName() +
           "/" + identity.makerFolder + "/settings.json";
}

// ---------------------------------------------------------------------------------------------
// Preferences

void Menu::setKnobMode(MenuChoice choice)
{
    knobMode = choice;
    const auto style =
        choice == KnobCircular ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag;
    // Knobs in LinearVertical style are left alone; every other knob gets the chosen rotary style.
    for (auto* knob : editor.menuKnobs())
        if (knob->getSliderStyle() != juce::Slider::LinearVertical)
            knob->setSliderStyle(style);
    settings->setProperty("knob_mode", MenuChoices::settingsText(choice));
}

void Menu::setKnobSensitivity(MenuChoice choice)
{
    knobSensitivity = choice;
    for (auto* knob : editor.menuKnobs())
        knob->setMouseDragSensitivity(MenuChoices::dragSensitivity(choice));
    settings->setProperty("knob_sensitivity", MenuChoices::settingsText(choice));
}

void Menu::setUiSize(MenuChoice choice)
{
    uiSize = choice;
    // The factor belongs to the whole plug-in module: every open editor follows it.
    HostScale::setUserFactor(MenuChoices::scaleFactor(choice));
    settings->setProperty("gui_size", MenuChoices::settingsText(choice));
}

void Menu::applySettings(const UserSettings& chosen)
{
    // This order fixes the order of the members in the saved file.
    setKnobMode(chosen.knobMode);
    setKnobSensitivity(chosen.knobSensitivity);
    setUiSize(chosen.uiSize);
}

void Menu::loadSettings()
{
    // A settings path that is not absolute skips the file. It applies a default-built
    // UserSettings, which still runs every setter.
    applySettings(juce::File::isAbsolutePath(settingsPath)
                      ? readUserSettings(juce::File(settingsPath))
                      : UserSettings{});
}

void Menu::saveSettings()
{
    // The whole object is written, so each save carries all three preferences as last set.
    if (juce::File::isAbsolutePath(settingsPath))
        writeUserSettings(juce::File(settingsPath), *settings);
}

// ---------------------------------------------------------------------------------------------
// The popup menu

juce::PopupMenu Menu::buildPopupMenu() const
{
    juce::PopupMenu menu;
    menu.addSubMenu("Knob Mode", choiceSubMenu(MenuChoices::knobModes, knobMode));
    menu.addSubMenu("Knob Sensitivity",
                    choiceSubMenu(MenuChoices::knobSensitivities, knobSensitivity));
    menu.addSubMenu("GUI Size", choiceSubMenu(MenuChoices::uiSizes, uiSize));
    menu.addSeparator();
    addCommand(menu, CheckForUpdates);
    addCommand(menu, OpenManual);
    addCommand(menu, ShowAbout);
    menu.addSeparator();
    addCommand(menu, ShowInfo);
    addCommand(menu, SavePreset);
    return menu;
}

void Menu::show()
{
    buildPopupMenu().showMenuAsync(juce::PopupMenu::Options(), makeResultHandler());
}

std::function<void(int)> Menu::makeResultHandler()
{
    return [self = juce::WeakReference<Menu>(this)](int itemID)
    {
        if (auto* menu = self.get())
            menu->handleMenuResult(itemID);
    };
}

void Menu::handleMenuResult(int itemID)
{
    // The three groups are checked in turn. An ID in none of them, including 0 from a dismissed
    // popup, goes to runCommand and skips saving.
    if (MenuChoices::contains(MenuChoices::knobModes, itemID))
        setKnobMode(MenuChoice(itemID));
    else if (MenuChoices::contains(MenuChoices::knobSensitivities, itemID))
        setKnobSensitivity(MenuChoice(itemID));
    else if (MenuChoices::contains(MenuChoices::uiSizes, itemID))
        setUiSize(MenuChoice(itemID));
    else
    {
        runCommand(itemID);
        return;
    }
    // Every preference pick saves, a re-pick of the ticked one included.
    saveSettings();
}

void Menu::runCommand(int itemID)
{
    switch (itemID)
    {
    case CheckForUpdates:
        desktop->openWebPage(juce::URL(editor.productIdentity().releases));
        break;
    case OpenManual:
        openManual(localManualFile(editor.productIdentity()));
        break;
    case ShowAbout:
        editor.showAbout();
        break;
    case ShowInfo:
        showInfo();
        break;
    case SavePreset:
        savePreset();
        break;
    default: // 0 is a dismissed menu
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

juce::File Menu::localManualFile(const ProductIdentity& identity)
{
    // The manual is looked for under the system applications folder:
    // <makerFolder>/Manuals/<name>.pdf.
    return juce::File::getSpecialLocation(juce::File::globalApplicationsDirectory)
        .getChildFile(identity.makerFolder)
        .getChildFile("Manuals")
        .getChildFile(juce::String(identity.name) + ".pdf");
}

void Menu::openManual(const juce::File& localManual)
{
    // An empty File, or one that is not on disk, falls back to the product's online manual.
    if (localManual != juce::File() && localManual.exists())
        desktop->openFile(localManual);
    else
        desktop->openWebPage(juce::URL(editor.productIdentity().onlineManual));
}

void Menu::showInfo()
{
    // The box is titled with the product name and tied to the component the editor offers as its
    // parent.
    desktop->showMessage(editor.productIdentity().name, editor.pluginInfoText(),
                         editor.messageParent());
}

void Menu::savePreset()
{
    desktop->chooseFileToSave(
        "Save Preset...", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.h",
        [self = juce::WeakReference<Menu>(this)](const juce::File& chosen)
        {
            auto* menu = self.get();
            // An empty File is how a cancelled dialog reports, so nothing is written then. The
            // menu check covers a menu destroyed while the dialog was open.
            if (menu != nullptr && chosen != juce::File())
                menu->exportPresetTo(chosen);
        });
}

void Menu::exportPresetTo(const juce::File& target) const
{
    // Composed first and written once, so a failed write never leaves half a listing.
    writeFileAtomically(target, editor.presetExportText());
}

void Menu::setDesktopActions(std::unique_ptr<DesktopActions> actions)
{
    // A null replacement keeps the current actions, so desktop is never left null.
    if (actions != nullptr)
        desktop = std::move(actions);
}

void Menu::openWebPage(const juce::URL& address)
{
    desktop->openWebPage(address);
}

} // namespace QBK
