/*
 * Checks what each settings-menu pick writes. Every pick goes through handleMenuResult and
 * rewrites the whole file in one fixed layout, even when the choice does not change. The tests
 * cover reading the saved file back in a new editor, dropping unknown members, replacing a plain
 * file that sits where the folder belongs, keeping the old file when a write fails, a directory at
 * the file's path, ignored and late picks, and a size shared between two editors.
 */
#include "SettingsFixture.h"

namespace
{

using Menu = QBK::Menu;
using SettingsTest::readBytes;
using SettingsTest::writeBytes;

// The fixed layout: CRLF line ends, two-space indent, members in the order mode, sensitivity,
// size, and no line end after the closing brace.
std::string fileText(const char* mode, const char* sensitivity, const char* size)
{
    return std::string("{\r\n  \"knob_mode\": \"") + mode + "\",\r\n  \"knob_sensitivity\": \"" +
           sensitivity + "\",\r\n  \"gui_size\": \"" + size + "\"\r\n}";
}

class SettingsSave : public SettingsTest::SettingsFixture
{
protected:
    // Files in the settings folder, hidden ones included (where a temporary file would linger).
    int filesInSettingsFolder() const
    {
        // Hidden files are counted as well, so a leftover temporary file would raise the count.
        return home.quenbrookFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories);
    }
};

TEST_F(SettingsSave, EveryPreferencePickWritesTheWholeFileInItsFixedLayout)
{
    openEditor();
    struct Pick
    {
        int itemID;
        std::string fileAfter;
    };
    // The rows build on one another: each file holds every earlier pick, so after SizeXXL all
    // later rows keep "xxl" until a new size is picked.
    const Pick picks[] = {
        // Picking the choice that is already ticked saves too.
        {Menu::KnobLinear, fileText("linear", "normal", "m")},
        {Menu::SizeXXL, fileText("linear", "normal", "xxl")},
        {Menu::KnobCircular, fileText("circular", "normal", "xxl")},
        {Menu::SensitivityLow, fileText("circular", "low", "xxl")},
        {Menu::SensitivityMedium, fileText("circular", "medium", "xxl")},
        {Menu::SizeXS, fileText("circular", "medium", "xs")},
        {Menu::SizeS, fileText("circular", "medium", "s")},
        {Menu::SizeL, fileText("circular", "medium", "l")},
        {Menu::SizeXL, fileText("circular", "medium", "xl")},
        {Menu::SensitivityNormal, fileText("circular", "normal", "xl")},
    };
    for (const auto& p : picks)
    {
        SCOPED_TRACE(p.itemID);
        pick(p.itemID);
        EXPECT_EQ(readBytes(home.settingsFile()), p.fileAfter);
    }
    // Ten saves leave exactly one file.
    EXPECT_EQ(filesInSettingsFolder(), 1);

    // The picks took effect, and the next menu ticks them.
    EXPECT_EQ(editor->knobs()[0]->getSliderStyle(), juce::Slider::Rotary);
    // The last size picked was XL, which gives 1.5.
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
    EXPECT_EQ(SettingsTest::tickedItems(editor->settingsMenu().buildPopupMenu()),
              (std::vector<int>{Menu::KnobCircular, Menu::SensitivityNormal, Menu::SizeXL}));

    // A new editor reads back what was saved.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    openEditor();
    // A knob other than the first, to show that the loaded style reaches every knob.
    EXPECT_EQ(editor->knobs()[3]->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
}

TEST_F(SettingsSave, UnrecognisedWordsAndExtraMembersAreGoneAfterTheNextSave)
{
    // "Circular" fails the case check and falls back to linear, "l" is kept, and the unknown
    // members are not written back.
    writeBytes(home.settingsFile(),
               R"({"theme": "dark", "knob_mode": "Circular", "gui_size": "l", "zoom": 3})");
    openEditor();
    pick(Menu::SensitivityLow);
    EXPECT_EQ(readBytes(home.settingsFile()), fileText("linear", "low", "l"));
}

TEST_F(SettingsSave, PlainFileWhereTheFolderBelongsIsReplacedByTheFolder)
{
    // writeBytes puts a plain file where the settings folder belongs.
    writeBytes(home.quenbrookFolder(), "not a folder");
    openEditor();
    EXPECT_TRUE(home.quenbrookFolder().existsAsFile()); // opening leaves it alone

    pick(Menu::SizeL);
    EXPECT_TRUE(home.quenbrookFolder().isDirectory());
    EXPECT_EQ(readBytes(home.settingsFile()), fileText("linear", "normal", "l"));
}

TEST_F(SettingsSave, FailedSaveKeepsThePreviousFile)
{
    const auto previous = fileText("circular", "low", "s");
    writeBytes(home.settingsFile(), previous);
    openEditor();
    {
        // Eight bytes is shorter than any file text, so the save fails. The pick itself still
        // applies, and the next successful save carries it, which gives "linear" in the final
        // file.
        SettingsTest::FileSizeLimit diskFull(8);
        pick(Menu::KnobLinear);
    }
    EXPECT_EQ(readBytes(home.settingsFile()), previous);
    EXPECT_EQ(filesInSettingsFolder(), 1); // no temporary file left behind
    // The choice still holds in the running editor, and the next save goes through.
    EXPECT_EQ(editor->knobs()[0]->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    pick(Menu::SizeM);
    EXPECT_EQ(readBytes(home.settingsFile()), fileText("linear", "low", "m"));
}

TEST_F(SettingsSave, SettingsFileThatIsADirectoryStaysAndNothingBreaks)
{
    // A directory sits at the settings file's path; a pick must neither remove it nor stop the
    // choice from taking effect.
    home.settingsFile().createDirectory();
    openEditor();
    pick(Menu::KnobCircular);
    EXPECT_TRUE(home.settingsFile().isDirectory());
    EXPECT_EQ(editor->knobs()[0]->getSliderStyle(), juce::Slider::Rotary);
}

TEST_F(SettingsSave, DismissedAndUnknownPicksChangeAndWriteNothing)
{
    openEditor();
    // 0 is a dismissed menu; the other IDs are ones the menu does not handle. None may change a
    // tick, create the folder or ask anything of the desktop.
    for (const auto itemID : {0, -1, 17, 1000})
    {
        SCOPED_TRACE(itemID);
        pick(itemID);
        EXPECT_FALSE(home.quenbrookFolder().exists());
        EXPECT_EQ(SettingsTest::tickedItems(editor->settingsMenu().buildPopupMenu()),
                  (std::vector<int>{Menu::KnobLinear, Menu::SensitivityNormal, Menu::SizeM}));
        EXPECT_TRUE(desktop.webPages.empty() && desktop.messages.empty() &&
                    desktop.saveDialogs.empty() && desktop.openedFiles.empty());
    }
}

TEST_F(SettingsSave, PickArrivingAfterTheEditorClosedIsIgnored)
{
    openEditor();
    // The handler is taken while the editor lives and called after it is destroyed; it must change
    // neither the scale nor the disk.
    const auto deliverPick = editor->settingsMenu().makeResultHandler();
    editor.reset();
    deliverPick(Menu::SizeXXL);
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    EXPECT_FALSE(home.quenbrookFolder().exists());
}

TEST_F(SettingsSave, SizeIsSharedByAllEditorsButEachMenuTicksItsOwn)
{
    openEditor();
    // A second editor on the same processor. A pick in its menu sets the global scale that the
    // first editor also reports, while the first menu still ticks M.
    auto second = std::unique_ptr<juce::AudioProcessorEditor>(processor->createEditor());
    auto& secondMenu = dynamic_cast<QBK::BaseEditor&>(*second).settingsMenu();

    secondMenu.handleMenuResult(Menu::SizeXXL);
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 2.0f);
    EXPECT_EQ(editor->getDesktopScaleFactor(), 2.0f);
    EXPECT_EQ(SettingsTest::tickedItems(editor->settingsMenu().buildPopupMenu())[2], Menu::SizeM);
    EXPECT_EQ(SettingsTest::tickedItems(secondMenu.buildPopupMenu())[2], Menu::SizeXXL);
}

} // namespace
