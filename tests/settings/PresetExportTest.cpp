/*
 * Checks the preset listing the editor composes from its processor, knobs and toggles: a title
 * line, a blank line, one "id: value" line per knob, then the switch with its state and choice
 * text, every line ending in CRLF. The fixture opens an editor in a temporary home and makes the
 * Documents folder. "Save Preset..." is driven through the recording desktop: the test picks the
 * menu item, takes the callback the dialog was given, and calls it with a file, an empty file, or
 * after the editor is gone. One plain test checks the number format under a comma-decimal global
 * locale.
 */
#include "PresetExport.h"
#include "SettingsFixture.h"

#include <locale>

namespace
{

using SettingsTest::readBytes;
using SettingsTest::writeBytes;

// Composes the listing directly from the editor's parts, with no menu or file involved, so the
// tests can compare plain text.
juce::String exportOf(const QBK::BaseEditor& editor)
{
    return QBK::composePresetExport(editor.baseProcessor(), editor.knobs(), editor.toggles());
}

// The listing for a freshly opened editor: the knobs in the editor's order, then the switch
// written as its state followed by its choice text.
const std::string defaultExport = "Preset for Tarvel\r\n"
                                  "\r\n"
                                  "LowFreq: 2\r\n"
                                  "LowBoost: 0\r\n"
                                  "MidFreq: 5\r\n"
                                  "MidCut: 0\r\n"
                                  "HiFreq: 2\r\n"
                                  "HiBoost: 0\r\n"
                                  "Pow: 0.5\r\n"
                                  "EQIn: 1 On\r\n";

class PresetExport : public SettingsTest::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        openEditor();
        // The target lies in Documents, which a fresh temporary home lacks; making it here lets
        // the save succeed and gives the cancel test an empty folder whose children it can count.
        target.getParentDirectory().createDirectory();
    }

    // Throws rather than returning null, so a mistyped ID fails the test at that line.
    QBK::Knob& knob(const juce::String& id)
    {
        for (auto* k : editor->knobs())
            if (k->getComponentID() == id)
                return *k;
        throw std::runtime_error("no knob " + id.toStdString());
    }

    // "Save Preset..." up to the dialog; the test then answers it.
    std::function<void(const juce::File&)> openSaveDialog()
    {
        pick(QBK::Menu::SavePreset);
        // The recording desktop only records the dialog; the returned callback is the last
        // recorded one, and calling it plays the user's answer.
        return desktop.saveDialogs.back().onChosen;
    }

    const juce::File target = home.folder.getChildFile("Documents/Tarvel preset.h");
};

TEST_F(PresetExport, DefaultsListEveryKnobThenEverySwitch)
{
    EXPECT_EQ(exportOf(*editor).toStdString(), defaultExport);
}

TEST_F(PresetExport, ListsWhatTheControlsShow)
{
    // Six significant digits: 0.123456789 is written as "0.123457", rounded up at the sixth digit.
    knob("LowBoost").setValue(0.123456789, juce::sendNotificationSync);
    knob("MidFreq").setValue(7.0, juce::sendNotificationSync);
    knob("HiBoost").setValue(1.0, juce::sendNotificationSync);
    knob("Pow").setValue(0.0, juce::sendNotificationSync);
    // The first toggle is the EQIn switch, so switching it off turns the last line into "0 Off".
    editor->toggles()[0]->setToggleState(false, juce::sendNotificationSync);

    EXPECT_EQ(exportOf(*editor).toStdString(), "Preset for Tarvel\r\n"
                                               "\r\n"
                                               "LowFreq: 2\r\n"
                                               "LowBoost: 0.123457\r\n"
                                               "MidFreq: 7\r\n"
                                               "MidCut: 0\r\n"
                                               "HiFreq: 2\r\n"
                                               "HiBoost: 1\r\n"
                                               "Pow: 0\r\n"
                                               "EQIn: 0 Off\r\n");
}

// The manual's example listing is what the export writes for the settings it shows.
TEST_F(PresetExport, ManualExampleIsWhatTheExportWrites)
{
    const auto manual =
        juce::File(TARVEL_SOURCE_DIR).getChildFile("docs/manual.md").loadFileAsString();
    // The search starts at the opening fence; start + 4 skips the three backticks and the newline,
    // so the listing begins at "Preset".
    const auto start = manual.indexOf("```\nPreset for Tarvel\n");
    ASSERT_GE(start, 0) << "no example listing in docs/manual.md";
    const auto end = manual.indexOf(start + 4, "```");
    // trimEnd drops the newline before the closing fence, so fromLines gives no empty last line.
    const auto example = juce::StringArray::fromLines(manual.substring(start + 4, end).trimEnd());

    juce::String expected;
    for (const auto& line : example)
    {
        expected << line << "\r\n";
        // The title and the blank line have no ": ", so their value is empty and the isNotEmpty
        // check below skips them.
        const auto id = line.upToFirstOccurrenceOf(": ", false, false);
        const auto value = line.fromFirstOccurrenceOf(": ", false, false);
        // The manual writes the switch as "1 On"; getIntValue reads only the leading integer.
        if (id == "EQIn")
            editor->toggles()[0]->setToggleState(value.getIntValue() != 0,
                                                 juce::sendNotificationSync);
        else if (value.isNotEmpty())
            knob(id).setValue(value.getDoubleValue(), juce::sendNotificationSync);
    }
    // The manual uses LF line ends while the export writes CRLF, which is why expected was rebuilt
    // line by line.
    EXPECT_EQ(exportOf(*editor).toStdString(), expected.toStdString());
    // Whole numbers are written without a decimal point, as the manual says.
    EXPECT_TRUE(example.contains("LowFreq: 2"));
    EXPECT_FALSE(manual.contains("always a decimal point"));
}

TEST_F(PresetExport, SwitchWithoutAChoiceParameterHasNoChoiceText)
{
    // With an ID that no parameter has, the export still writes the toggle's state, but its choice
    // text is empty, which leaves the trailing space.
    editor->toggles()[0]->setComponentID("NotAParameter");
    EXPECT_TRUE(exportOf(*editor).endsWith("\r\nNotAParameter: 1 \r\n"));
}

// A locale that writes "," as decimal separator, as a host in many countries might install.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    // Grouping in threes with "." between groups means a formatter that followed the global locale
    // would write 1000 as "1.000" and 0.5 as "0,5".
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

TEST(GeneralNumberFormat, SixSignificantDigitsWithPointAndExponentForm)
{
    // The %g rules: 0.00001 has exponent -5, below -4, so it takes exponent form; 999999.5 rounds
    // to 1000000, which needs seven digits, so it becomes "1e+06".
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5"},
        {1000.0, "1000"},
        {0.123456789, "0.123457"},
        {0.00001, "1e-05"},
        {0.0001, "0.0001"},
        {123456.7, "123457"},
        {999999.5, "1e+06"},
        {1234567.0, "1.23457e+06"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {10.0, "10"},
        {1.0e100, "1e+100"},
    };
    // std::locale::global returns the locale it replaced. A failing EXPECT does not return early,
    // so that locale is always put back below.
    const auto previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    for (const auto& [value, text] : cases)
        EXPECT_EQ(QBK::formatGeneralNumber(value), text) << value;
    std::locale::global(previous);
}

TEST_F(PresetExport, SavePresetWritesTheListingToTheChosenFile)
{
    const auto answer = openSaveDialog();
    answer(target);
    EXPECT_EQ(readBytes(target), defaultExport);
}

TEST_F(PresetExport, SavingOverAnExistingFileReplacesAllOfIt)
{
    // 4000 bytes is far longer than the listing, so a write that did not truncate would leave
    // trailing x's, which the whole-file comparison would catch.
    writeBytes(target, std::string(4000, 'x'));
    knob("HiBoost").setValue(0.75, juce::sendNotificationSync);
    openSaveDialog()(target);
    EXPECT_EQ(readBytes(target).substr(0, 19), "Preset for Tarvel\r\n");
    EXPECT_EQ(readBytes(target), exportOf(*editor).toStdString());
}

TEST_F(PresetExport, CancelledOrLateAnswersWriteNothing)
{
    // An empty file is the answer to a cancelled dialog; the folder made in SetUp must stay empty.
    openSaveDialog()(juce::File());
    EXPECT_EQ(
        target.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    const auto answer = openSaveDialog();
    // The editor is destroyed before the answer arrives, and the callback it left behind must not
    // write.
    editor.reset();
    answer(target);
    EXPECT_FALSE(target.exists());
}

TEST_F(PresetExport, FailedWriteLeavesThePreviousFileWhole)
{
    const std::string previous = "an earlier listing\r\n";
    writeBytes(target, previous);
    const auto answer = openSaveDialog();
    {
        // FileSizeLimit ignores SIGXFSZ, so a write past 40 bytes fails with an error instead of
        // ending the process. The default listing is longer than 40 bytes, so the save fails
        // partway; a single child in the folder shows that no temporary file remains.
        SettingsTest::FileSizeLimit diskFull(40);
        answer(target);
    }
    EXPECT_EQ(readBytes(target), previous);
    EXPECT_EQ(
        target.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

} // namespace
