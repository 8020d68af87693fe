// --help, --version and the listings through the binary.
#include "RenderHarness.h"

using namespace RenderTest;

namespace
{

TEST(RenderInformation, listsPresetsAndParameters)
{
    // Each preset line is its index, right-aligned, then two spaces and its name; three indices
    // spread over the list are checked.
    const auto presets = runRenderer({"--list-presets"});
    EXPECT_EQ(presets.exitCode, 0);
    EXPECT_NE(presets.output.find(" 0  Default\n"), std::string::npos) << presets.output;
    EXPECT_NE(presets.output.find(" 4  Master\n"), std::string::npos) << presets.output;
    EXPECT_NE(presets.output.find(" 8  BrokenTweeter\n"), std::string::npos) << presets.output;

    const auto parameters = runRenderer({"--list-params"});
    EXPECT_EQ(parameters.exitCode, 0);
    juce::StringArray lines;
    lines.addLines(parameters.output);
    // Returns the first line that starts with the id and a space, so "Pow" cannot match a longer
    // id that begins with it; an empty string if none does.
    const auto lineOf = [&lines](const juce::String& id)
    {
        for (const auto& line : lines)
            if (line.startsWith(id + " "))
                return line;
        return juce::String();
    };
    // Host order, each with its default and what it takes.
    EXPECT_LT(lines.indexOf(lineOf("EQIn")), lines.indexOf(lineOf("Pow")));
    // A parameter with choices lists them, and a continuous one gives its range or what it
    // accepts, besides its default.
    EXPECT_TRUE(lineOf("LowFreq").contains("500 CPS") &&
                lineOf("LowFreq").contains("200 CPS, 300 CPS"));
    EXPECT_TRUE(lineOf("MidCut").contains("0.00") && lineOf("MidCut").contains("0 to 10"));
    EXPECT_TRUE(lineOf("Pow").contains("0.0") && lineOf("Pow").contains("Off or a level in dB"));
}

TEST(RenderInformation, helpAndVersion)
{
    const auto help = runRenderer({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: tarvel-render"), std::string::npos);
    const auto version = runRenderer({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The expected text is joined with the version macro at compile time, so the binary and the
    // test must be built with the same version.
    EXPECT_NE(version.output.find("tarvel-render " TARVEL_VERSION), std::string::npos)
        << version.output;
}

} // namespace
