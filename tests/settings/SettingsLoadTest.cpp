/*
 * Checks how an opening editor applies the settings file. A table of file states (missing, a
 * directory, malformed, partial, well-formed) each gives the three preferences expected. For each
 * row the test writes the file, opens an editor, and compares the knob style, drag distance,
 * global scale and ticked menu items against those preferences, then checks that the file is
 * unchanged. Other tests call the parser on raw bytes, point the path at a device and at a pipe,
 * and build an editor without its factory to show that it loads nothing.
 */
#include "SettingsFixture.h"
#include "UserSettings.h"

#include <sys/stat.h>

namespace
{

using Menu = QBK::Menu;
using SettingsTest::readBytes;
using SettingsTest::writeBytes;

// One row: how the path is prepared (nothing, a directory, or a file holding text) and the mode,
// sensitivity and size the editor should end up with.
struct LoadCase
{
    const char* name;
    enum
    {
        NoFile,
        Directory,
        FileWithText
    } kind;
    std::string text;
    Menu::MenuChoice mode, sensitivity, size;
};

// Every row whose text cannot be used as a whole, including wrong case and wrong value types,
// expects the defaults Linear, Normal and M; only well-formed members with exact lower-case words
// change a preference.
const LoadCase loadCases[] = {
    {"missing file", LoadCase::NoFile, "", Menu::KnobLinear, Menu::SensitivityNormal, Menu::SizeM},
    {"directory at the path", LoadCase::Directory, "", Menu::KnobLinear, Menu::SensitivityNormal,
     Menu::SizeM},
    {"empty file", LoadCase::FileWithText, "", Menu::KnobLinear, Menu::SensitivityNormal,
     Menu::SizeM},
    {"not JSON", LoadCase::FileWithText, "knob_mode = circular", Menu::KnobLinear,
     Menu::SensitivityNormal, Menu::SizeM},
    {"array", LoadCase::FileWithText, R"(["circular", "low", "xl"])", Menu::KnobLinear,
     Menu::SensitivityNormal, Menu::SizeM},
    {"opening brace only", LoadCase::FileWithText, "{", Menu::KnobLinear, Menu::SensitivityNormal,
     Menu::SizeM},
    {"bare number", LoadCase::FileWithText, "2", Menu::KnobLinear, Menu::SensitivityNormal,
     Menu::SizeM},
    {"words are case-sensitive", LoadCase::FileWithText,
     R"({"knob_mode": "Circular", "knob_sensitivity": "LOW", "gui_size": "XL"})", Menu::KnobLinear,
     Menu::SensitivityNormal, Menu::SizeM},
    {"values that are not strings", LoadCase::FileWithText,
     R"({"knob_mode": 2, "knob_sensitivity": ["low"], "gui_size": {"xl": "xl"}})", Menu::KnobLinear,
     Menu::SensitivityNormal, Menu::SizeM},
    {"every member set, plus one extra", LoadCase::FileWithText,
     "{\r\n  \"knob_mode\": \"circular\",\r\n  \"colour\": \"red\",\r\n  \"knob_sensitivity\": "
     "\"low\",\r\n  \"gui_size\": \"xl\"\r\n}",
     Menu::KnobCircular, Menu::SensitivityLow, Menu::SizeXL},
    {"one member, after blank lines", LoadCase::FileWithText,
     "\n\n   {\"knob_sensitivity\": \"medium\"}", Menu::KnobLinear, Menu::SensitivityMedium,
     Menu::SizeM},
    {"largest size, members in another order", LoadCase::FileWithText,
     R"({"gui_size": "xxl", "knob_mode": "circular"})", Menu::KnobCircular, Menu::SensitivityNormal,
     Menu::SizeXXL},
    {"smallest size behind a UTF-8 byte-order mark", LoadCase::FileWithText,
     "\xEF\xBB\xBF{\"gui_size\": \"xs\"}", Menu::KnobLinear, Menu::SensitivityNormal, Menu::SizeXS},
    {"bytes that are not UTF-8", LoadCase::FileWithText,
     "{\"knob_mode\": \"circular\", \"note\": \"\xC3\x28\xFF\"}", Menu::KnobLinear,
     Menu::SensitivityNormal, Menu::SizeM},
    // The framework's parser recurses per level and would run out of stack.
    {"brackets nested 65000 deep", LoadCase::FileWithText, std::string(65000, '['),
     Menu::KnobLinear, Menu::SensitivityNormal, Menu::SizeM},
};

struct Expected
{
    juce::Slider::SliderStyle style;
    int dragDistance;
    float scale;
};

// Turns a row's expected choices into what can be measured on screen; for example, SensitivityLow
// gives a drag distance of 370 and SizeXL a scale of 1.5. at() throws for a choice missing from a
// map, which fails the test.
Expected effectsOf(const LoadCase& c)
{
    const std::map<Menu::MenuChoice, float> scales = {{Menu::SizeXS, 0.8f}, {Menu::SizeS, 0.9f},
                                                      {Menu::SizeM, 1.0f},  {Menu::SizeL, 1.1f},
                                                      {Menu::SizeXL, 1.5f}, {Menu::SizeXXL, 2.0f}};
    const std::map<Menu::MenuChoice, int> distances = {{Menu::SensitivityNormal, 215},
                                                       {Menu::SensitivityMedium, 290},
                                                       {Menu::SensitivityLow, 370}};
    return {c.mode == Menu::KnobCircular ? juce::Slider::Rotary
                                         : juce::Slider::RotaryHorizontalVerticalDrag,
            distances.at(c.sensitivity), scales.at(c.size)};
}

class SettingsLoad : public SettingsTest::SettingsFixture
{
};

TEST_F(SettingsLoad, EveryFileGivesItsPreferencesOrTheDefaults)
{
    for (const auto& c : loadCases)
    {
        SCOPED_TRACE(c.name);
        const auto file = home.settingsFile();
        // Each row starts from an empty settings folder so nothing left by the previous row leaks
        // into it.
        home.quenbrookFolder().deleteRecursively();
        if (c.kind == LoadCase::Directory)
            file.createDirectory();
        else if (c.kind == LoadCase::FileWithText)
            writeBytes(file, c.text);
        // Something other than the expected scale, so a load that skips the size shows.
        juce::Desktop::getInstance().setGlobalScaleFactor(1.25f);

        // Opening an editor again replaces the previous one, so each row is checked on an editor
        // that loaded its own file.
        auto& opened = openEditor();

        const auto expected = effectsOf(c);
        for (auto* knob : opened.knobs())
        {
            SCOPED_TRACE(knob->getComponentID());
            EXPECT_EQ(knob->getSliderStyle(), expected.style);
            EXPECT_EQ(knob->getMouseDragSensitivity(), expected.dragDistance);
        }
        EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), expected.scale);
        // The order mode, sensitivity, size matches the submenu order that tickedItems walks.
        EXPECT_EQ(SettingsTest::tickedItems(opened.settingsMenu().buildPopupMenu()),
                  (std::vector<int>{c.mode, c.sensitivity, c.size}));

        // Opening an editor reads and never writes.
        if (c.kind == LoadCase::NoFile)
            EXPECT_FALSE(home.quenbrookFolder().exists());
        else if (c.kind == LoadCase::Directory)
            EXPECT_TRUE(file.isDirectory());
        else
            EXPECT_EQ(readBytes(file), c.text);
        // Hidden files are ignored here, so the count is exactly the settings path itself: 0 when
        // no file was written, because the folder is never created, and 1 otherwise.
        EXPECT_EQ(home.quenbrookFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories |
                                                               juce::File::ignoreHiddenFiles),
                  c.kind == LoadCase::NoFile ? 0 : 1);
    }
}

TEST_F(SettingsLoad, ParserNeedsNoFile)
{
    // The fuzz target's entry: raw bytes, not necessarily ending in a zero byte, and cut in the
    // middle of a multi-byte character.
    const char bytes[] = {'{', '"', 'g', 'u', 'i', '_', 's', 'i',    'z',   'e',
                          '"', ':', '"', 'l', '"', '}', ' ', '\xE2', '\x82'};
    // The first 16 characters end at the closing brace, which is a complete object asking for size
    // "l".
    EXPECT_EQ(QBK::parseUserSettingsFile(bytes, 16).uiSize, Menu::SizeL);
    // The same object followed by the remaining bytes is no longer accepted, and the whole result
    // falls back to the defaults.
    EXPECT_EQ(QBK::parseUserSettingsFile(bytes, sizeof(bytes)), QBK::UserSettings{});
    // A null pointer with length 0 gives the defaults rather than failing.
    EXPECT_EQ(QBK::parseUserSettingsFile(nullptr, 0), QBK::UserSettings{});
    EXPECT_EQ(QBK::parseUserSettings(R"({"knob_mode": "circular"})").knobMode, Menu::KnobCircular);
}

// A settings path that leads to a device or a pipe must not hold up the editor: /dev/zero never
// ends and a pipe without a writer never opens.
TEST_F(SettingsLoad, DevicesAndPipesGiveTheDefaultsAtOnce)
{
    const auto file = home.settingsFile();
    home.quenbrookFolder().deleteRecursively();
    ASSERT_TRUE(home.quenbrookFolder().createDirectory());

    // A symbolic link at the settings path points to /dev/zero; reading must return the defaults
    // instead of reading without end.
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(file, true));
    EXPECT_EQ(QBK::readUserSettings(file), QBK::UserSettings{});
    ASSERT_TRUE(file.deleteFile());

    // A FIFO with no writer: opening it for reading would block, yet the defaults must come back
    // at once.
    ASSERT_EQ(mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ(QBK::readUserSettings(file), QBK::UserSettings{});
}

TEST_F(SettingsLoad, SettingsStayEmptyUntilTheEditorLoadsThem)
{
    // A menu object alone (no factory) has read nothing and holds no preference.
    writeBytes(home.settingsFile(), R"({"knob_mode": "circular"})");
    // Built directly rather than through createEditor, so although the file asks for circular
    // knobs, nothing is loaded and the knobs keep the drag style; the settings path is still
    // known.
    QBK::TarvelEditor bare(*processor);
    EXPECT_EQ(bare.settingsMenu().recordedSettings().size(), 0);
    EXPECT_EQ(bare.knobs()[0]->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ(bare.settingsMenu().settingsFile(), home.settingsFile().getFullPathName());
}

} // namespace
