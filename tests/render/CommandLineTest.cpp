// Argument parsing on its own: what each accepted form means. The refusals are checked through
// the binary (BadInputTest), where the exit status and the one-line message matter too.
#include "CommandLine.h"
#include "UsageError.h"

#include <gtest/gtest.h>

using namespace QBK::Render;
using Kind = SettingStep::Kind;

namespace
{

// Both spellings, "--preset Master" and "--preset=2", give the same kind of step, and presets,
// sets and state files land in one list in the order they were given. The text after "--set=" is
// split at its own '=' into parameter name and value, keeping the space in "700 CPS".
TEST(CommandLine, keepsSettingsInOrderInEitherSpelling)
{
    const Options options =
        parseCommandLine({"--preset", "Master", "--set=LowFreq=700 CPS", "--state=s.bin", "--set",
                          "Pow=Off", "--preset=2", "in.flac", "out.wav"});
    // Preset and state steps carry an empty name; the preset stays text, so "2" and "Master" are
    // stored alike.
    const std::vector<SettingStep> expected{{Kind::Preset, "", "Master"},
                                            {Kind::Set, "LowFreq", "700 CPS"},
                                            {Kind::State, "", "s.bin"},
                                            {Kind::Set, "Pow", "Off"},
                                            {Kind::Preset, "", "2"}};
    EXPECT_EQ(options.settings, expected);
    EXPECT_EQ(options.input, "in.flac");
    EXPECT_EQ(options.output, "out.wav");
    // Two files and no response option make a plain render with nothing measured.
    EXPECT_TRUE(options.renders());
    EXPECT_FALSE(options.measuresResponse());
}

TEST(CommandLine, readsRenderingOptions)
{
    // "-q" sets quiet, and the numeric options take their value either as the next argument or
    // after '='.
    const Options options = parseCommandLine({"-q", "--double", "--keep-latency", "--block", "37",
                                              "--bits=24", "--rate", "96000", "a.wav", "b.aiff"});
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.doublePrecision);
    EXPECT_TRUE(options.keepLatency);
    EXPECT_EQ(options.blockSize, 37);
    EXPECT_EQ(options.bits, 24);
    EXPECT_EQ(options.sampleRate, 96000.0);

    // With no options the block size is 512 and bits stays unset, so no output depth is forced.
    const Options defaults = parseCommandLine({"a.wav", "b.wav"});
    EXPECT_EQ(defaults.blockSize, 512);
    EXPECT_FALSE(defaults.bits.has_value());
    EXPECT_FALSE(defaults.doublePrecision || defaults.keepLatency || defaults.quiet);
}

// What the files are depends on the mode: IN OUT, OUT alone for the test signal, none for a
// response on its own; "--" lets a file name start with a dash.
TEST(CommandLine, assignsFilesByMode)
{
    // With no files at all, only the response is produced and nothing is rendered.
    const Options response = parseCommandLine({"--response", "r.png", "--response-csv", "r.csv"});
    EXPECT_FALSE(response.renders());
    EXPECT_EQ(response.responsePng, "r.png");
    EXPECT_EQ(response.responseCsv, "r.csv");

    // With the test signal, the single file is the output and the input stays empty.
    const Options generated =
        parseCommandLine({"--test-signal", "--response", "r.png", "demo.wav"});
    EXPECT_TRUE(generated.testSignal);
    EXPECT_TRUE(generated.input.empty());
    EXPECT_EQ(generated.output, "demo.wav");
    EXPECT_TRUE(generated.measuresResponse());

    const Options dashed = parseCommandLine({"--quiet", "--", "-in.wav", "-out.wav"});
    EXPECT_EQ(dashed.input, "-in.wav");
    EXPECT_EQ(dashed.output, "-out.wav");

    // The test signal takes at most one file, so a second one is refused.
    EXPECT_THROW(parseCommandLine({"--test-signal", "in.wav", "out.wav"}), UsageError);
    // An empty string counts as a missing file, not as a name.
    EXPECT_THROW(parseCommandLine({"in.wav", ""}), UsageError) << "an empty OUT";
    EXPECT_THROW(parseCommandLine({"", "out.wav"}), UsageError) << "an empty IN";
}

TEST(CommandLine, informationNeedsNoFiles)
{
    EXPECT_EQ(parseCommandLine({"--list-presets"}).action, Options::Action::ListPresets);
    EXPECT_EQ(parseCommandLine({"--list-params"}).action, Options::Action::ListParams);
    EXPECT_EQ(parseCommandLine({"--version"}).action, Options::Action::Version);
    // An information option wins even after a file name, so "-h" still asks for help.
    EXPECT_EQ(parseCommandLine({"in.wav", "-h"}).action, Options::Action::Help);
}

} // namespace
