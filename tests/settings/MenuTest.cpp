/*
 * Tests the editor's settings popup menu. Each test opens the editor, then either reads the tree
 * that buildPopupMenu returns or picks an item by its identifier and checks what the fixture's
 * desktop recorded: web pages, opened files, message boxes and save dialogs. describe flattens a
 * PopupMenu into indented text, so a whole tree can be compared as one string. Several tests also
 * assert that the maker's folder under the test home stays absent, so those menu actions write
 * nothing there.
 */
#include "PluginInfo.h"
#include "SettingsFixture.h"

namespace
{

using Menu = QBK::Menu;

class SettingsMenu : public SettingsTest::SettingsFixture
{
protected:
    // Every test in this fixture starts with the editor open, so editor and its settings menu can
    // be used directly in each test body.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        openEditor();
    }
};

// One line per entry: "-" for a separator, "> Text" for a submenu with its items indented,
// "[id] Text" for an item, with "*" when ticked and "(disabled)" when not enabled.
void describe(const juce::PopupMenu& menu, const juce::String& indent, juce::StringArray& lines)
{
    // The iterator walks only this level of the menu; nested submenus are reached through the
    // recursive call below.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add(indent + "-");
            continue;
        }
        // Each line starts with the caller's indent, so items gain four spaces per level of
        // nesting.
        auto line = indent;
        if (item.subMenu != nullptr)
            line << "> " << item.text;
        else
            line << "[" << item.itemID << "] " << item.text << (item.isTicked ? " *" : "");
        // The disabled marker comes after the tick, for example "[3] Normal * (disabled)".
        if (!item.isEnabled)
            line << " (disabled)";
        lines.add(line);
        if (item.subMenu != nullptr)
            describe(*item.subMenu, indent + "    ", lines);
    }
}

// Lines are joined with no trailing newline, matching the raw string the tree test compares
// against.
juce::String describe(const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe(menu, {}, lines);
    return lines.joinIntoString("\n");
}

TEST_F(SettingsMenu, TreeHasEveryItemWithItsIdentifierTextAndTick)
{
    // Non-default choices are set in all three groups, so the ticks must follow the settings
    // rather than fixed positions.
    editor->settingsMenu().setKnobMode(Menu::KnobCircular);
    editor->settingsMenu().setKnobSensitivity(Menu::SensitivityLow);
    editor->settingsMenu().setUiSize(Menu::SizeXL);

    // Identifiers run from 1 to 16 across the submenus and the top level alike.
    EXPECT_EQ(describe(editor->settingsMenu().buildPopupMenu()), juce::String(R"(> Knob Mode
    [1] Linear
    [2] Circular *
> Knob Sensitivity
    [3] Normal
    [4] Medium
    [5] Low *
> GUI Size
    [6] XS (80%)
    [7] S (90%)
    [8] M (100%)
    [9] L (110%)
    [10] XL (150%) *
    [11] XXL (200%)
-
[12] Check for Updates...
[13] Open Manual...
[14] About...
-
[15] Plugin/DAW Info...
[16] Save Preset...)"));
}

TEST_F(SettingsMenu, FreshEditorTicksTheDefaults)
{
    // A fresh editor ticks exactly one item in each group: Linear, Normal and the 100% size.
    EXPECT_EQ(SettingsTest::tickedItems(editor->settingsMenu().buildPopupMenu()),
              (std::vector<int>{Menu::KnobLinear, Menu::SensitivityNormal, Menu::SizeM}));
}

TEST_F(SettingsMenu, CheckForUpdatesOpensTheReleasesPage)
{
    // The page is only recorded by the desktop actions, and picking it creates nothing in the
    // maker's folder.
    pick(Menu::CheckForUpdates);
    EXPECT_EQ(desktop.webPages,
              std::vector<juce::String>{"https://quenbrook.example/tarvel/releases"});
    EXPECT_FALSE(home.quenbrookFolder().exists());
}

TEST_F(SettingsMenu, BannerOpensTheMakersSiteThroughTheDesktopActions)
{
    // Through the menu's actions, so an editor inside a host opens it without forking the host.
    part<juce::Button>(QBK::EditorParts::banner).onClick();
    EXPECT_EQ(desktop.webPages, std::vector<juce::String>{"https://quenbrook.example"});
}

TEST_F(SettingsMenu, OpenManualPrefersTheInstalledCopy)
{
    // The installed copy lives under the system's applications folder, which no test should
    // write into; the dispatch looks there and, finding nothing, goes online.
    const auto localManual = Menu::localManualFile(processor->identity());
    // The rest of the test depends on no manual being installed on the machine that runs it.
    ASSERT_FALSE(localManual.exists());
    EXPECT_EQ(localManual.getFullPathName(),
              juce::File::getSpecialLocation(juce::File::globalApplicationsDirectory)
                  .getChildFile("Quenbrook/Manuals/Tarvel.pdf")
                  .getFullPathName());
    pick(Menu::OpenManual);
    EXPECT_EQ(desktop.webPages,
              std::vector<juce::String>{"https://quenbrook.example/tarvel/manual"});
    EXPECT_TRUE(desktop.openedFiles.empty());

    // Given an existing file, openManual opens that file and goes online no more; the single web
    // page is the one from the earlier pick.
    const auto installed = home.folder.getChildFile("Tarvel.pdf");
    installed.replaceWithText("%PDF-1.4");
    editor->settingsMenu().openManual(installed);
    EXPECT_EQ(desktop.openedFiles, std::vector<juce::File>{installed});
    EXPECT_EQ(desktop.webPages.size(), 1u);
}

TEST_F(SettingsMenu, AboutBringsTheOverlayToTheFront)
{
    // The About overlay starts at child index 0, the back; picking it moves it to the last index,
    // so it is drawn on top.
    ASSERT_EQ(editor->getIndexOfChildComponent(&part<QBK::About>(QBK::EditorParts::aboutPage)), 0);
    pick(Menu::ShowAbout);
    EXPECT_EQ(editor->getIndexOfChildComponent(&part<QBK::About>(QBK::EditorParts::aboutPage)),
              editor->getNumChildComponents() - 1);
}

TEST_F(SettingsMenu, InfoShowsTheProcessorsFiguresInABoxOnTheEditor)
{
    // Preparing first makes the box report 96 kHz, and the box is owned by the editor rather than
    // free-standing.
    processor->prepareToPlay(96000.0, 128);
    pick(Menu::ShowInfo);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Tarvel");
    EXPECT_EQ(desktop.messages[0].owner, editor.get());
    EXPECT_EQ(desktop.messages[0].text, QBK::composePluginInfo(*processor));
    EXPECT_TRUE(desktop.messages[0].text.endsWith("Samplerate: 96000 Hz"));
}

TEST_F(SettingsMenu, SavePresetAsksForAHeaderFileInTheDocumentsFolder)
{
    // Asking for a save location creates nothing; the maker's folder stays absent.
    pick(Menu::SavePreset);
    ASSERT_EQ(desktop.saveDialogs.size(), 1u);
    EXPECT_EQ(desktop.saveDialogs[0].title, "Save Preset...");
    EXPECT_EQ(desktop.saveDialogs[0].startFolder,
              juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    EXPECT_EQ(desktop.saveDialogs[0].pattern, "*.h");
    EXPECT_FALSE(home.quenbrookFolder().exists());
}

} // namespace
