// Renders through the tarvel-render binary and compares the files with the processor itself.
#include "ReferenceProcessor.h"
#include "RenderHarness.h"

using namespace RenderTest;

namespace
{

struct MatchCase
{
    const char* name;
    double sampleRate;
    int channels;
    int blockSize;
    bool doublePrecision;
    std::vector<juce::String> settingArguments;
    Settings settings;

    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

// A state chunk with settings no preset has, as the plug-in would save it.
juce::MemoryBlock savedState()
{
    auto processor = QBK::TarvelProcessor::create();
    setText(*processor, "HiFreq", "5 KCS");
    setText(*processor, "HiBoost", "6.4");
    setText(*processor, "MidFreq", "200 CPS");
    setText(*processor, "MidCut", "3");
    juce::MemoryBlock chunk;
    processor->getStateInformation(chunk);
    return chunk;
}

class RenderMatchesProcessor : public ::testing::TestWithParam<MatchCase>
{
};

// Same samples as the processor driven directly, with settings in force from the first
// sample, in both precisions, at the ends of the rate range, with blocks that do not divide
// the file, and with later options overriding earlier ones.
TEST_P(RenderMatchesProcessor, toFloatRounding)
{
    const MatchCase& c = GetParam();
    ScratchFolder scratch;
    const juce::File state = scratch.file("state.bin");
    const juce::MemoryBlock chunk = savedState();
    ASSERT_TRUE(state.replaceWithData(chunk.getData(), chunk.getSize()));

    const auto input = testMusic(c.channels, static_cast<int>(0.4 * c.sampleRate), c.sampleRate);
    writeAudio(scratch.file("in.wav"), input, c.sampleRate, 32);

    std::vector<juce::String> arguments = c.settingArguments;
    for (auto& argument : arguments)
        argument = argument.replace("STATE", state.getFullPathName());
    arguments.insert(arguments.end(), {"--block", juce::String(c.blockSize), "--quiet"});
    if (c.doublePrecision)
        arguments.push_back("--double");
    arguments.insert(arguments.end(), {scratch.file("in.wav").getFullPathName(),
                                       scratch.file("out.wav").getFullPathName()});
    const auto run = runRenderer(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const Audio rendered = readAudio(scratch.file("out.wav"));
    EXPECT_TRUE(rendered.isFloat);
    EXPECT_EQ(rendered.sampleRate, c.sampleRate);

    const Settings settings = c.settings ? c.settings : [&chunk](QBK::TarvelProcessor& p) {
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    };
    const auto expected = c.doublePrecision
                              ? referenceRender<double>(input, c.sampleRate, c.blockSize, settings)
                              : referenceRender<float>(input, c.sampleRate, c.blockSize, settings);
    EXPECT_LT(largestDifference(rendered.samples, expected), 1.0e-6f);
    // The settings really changed the sound: a render that ignored them would also match a
    // processor that ignored them.
    EXPECT_GT(largestDifference(expected, referenceRender<float>(input, c.sampleRate, c.blockSize,
                                                                 [](QBK::TarvelProcessor&) {})),
              1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RenderMatchesProcessor,
    ::testing::Values(MatchCase{"MasterStereo48k",
                                48000.0,
                                2,
                                512,
                                false,
                                {"--preset", "Master"},
                                [](QBK::TarvelProcessor& p) { setPreset(p, 4); }},
                      MatchCase{"OverridesMono22k",
                                22050.0,
                                1,
                                100,
                                true,
                                {"--preset", "LoEndShaper", "--set", "LowFreq=700 CPS", "--set",
                                 "Pow=-3.0"},
                                [](QBK::TarvelProcessor& p)
                                {
                                    setPreset(p, 3);
                                    setText(p, "LowFreq", "700 CPS");
                                    setText(p, "Pow", "-3.0");
                                }},
                      MatchCase{"StateStereo384k",
                                384000.0,
                                2,
                                37,
                                false,
                                {"--preset", "6", "--state", "STATE"},
                                nullptr},
                      MatchCase{"EqOutMono96k",
                                96000.0,
                                1,
                                4096,
                                true,
                                {"--set", "EQIn=off", "--set", "MidCut=9", "--set", "Pow=5"},
                                [](QBK::TarvelProcessor& p)
                                {
                                    setText(p, "EQIn", "Off");
                                    setText(p, "MidCut", "9");
                                    setText(p, "Pow", "5");
                                }}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// A file holding samples that are not numbers renders completely: a warning says how many and
// where the first is, the meters read the finite samples, and OUT holds none of them, in either
// precision.
TEST(RenderNonFiniteInput, warnsMetersTheFinitePeakAndWritesNone)
{
    ScratchFolder scratch;
    const double rate = 48000.0;
    auto input = testMusic(2, 48000, rate);
    input.applyGain(0.5f / input.getMagnitude(0, input.getNumSamples())); // peak -6.0 dBFS
    for (int n = 24000; n < 24010; ++n)
        input.setSample(1, n, std::numeric_limits<float>::quiet_NaN());
    input.setSample(0, 30000, std::numeric_limits<float>::infinity());
    const juce::File in = scratch.file("in.wav");
    writeAudio(in, input, rate, 32);

    for (const bool doublePrecision : {false, true})
    {
        const juce::File out = scratch.file(doublePrecision ? "double.wav" : "float.wav");
        std::vector<juce::String> arguments{"-q", in.getFullPathName(), out.getFullPathName()};
        if (doublePrecision)
            arguments.insert(arguments.begin(), "--double");
        const auto run = runRenderer(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("warning: in.wav holds 11 samples that are not numbers"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("the first at 0.500000 s (sample 24000) in channel 2"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("in peak -6.0 dBFS"), std::string::npos) << run.output;

        const auto rendered = readAudio(out).samples;
        ASSERT_EQ(rendered.getNumSamples(), input.getNumSamples());
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < rendered.getNumSamples(); ++n)
                ASSERT_TRUE(std::isfinite(rendered.getSample(c, n)))
                    << doublePrecision << " " << c << ":" << n;
    }
}

// With the output level off the processor passes its delayed input, so alignment can be
// checked to the bit: compensated, the output is the input; kept, it is the input 32 samples
// late. On a real setting the two files are the same stream shifted by the latency.
TEST(RenderLatency, compensatedByDefaultAndKeptOnRequest)
{
    ScratchFolder scratch;
    const double rate = 44100.0;
    const auto input = testMusic(2, 20000, rate);
    const juce::File in = scratch.file("in.wav");
    writeAudio(in, input, rate, 32);

    const auto render = [&](const juce::String& out, std::vector<juce::String> arguments)
    {
        arguments.insert(arguments.end(),
                         {in.getFullPathName(), scratch.file(out).getFullPathName()});
        const auto run = runRenderer(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return readAudio(scratch.file(out)).samples;
    };

    const auto aligned = render("aligned.wav", {"--set", "Pow=Off"});
    EXPECT_EQ(largestDifference(aligned, input), 0.0f);

    const auto late = render("late.wav", {"--set", "Pow=Off", "--keep-latency"});
    ASSERT_EQ(late.getNumSamples(), input.getNumSamples());
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(late.getMagnitude(c, 0, 32), 0.0f);
        for (int n = 32; n < input.getNumSamples(); ++n)
            ASSERT_EQ(late.getSample(c, n), input.getSample(c, n - 32)) << n;
    }

    const auto master = render("master.wav", {"--preset", "Master"});
    const auto masterLate = render("master-late.wav", {"--preset", "Master", "--keep-latency"});
    ASSERT_EQ(masterLate.getNumSamples(), master.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int n = 32; n < master.getNumSamples(); ++n)
            ASSERT_EQ(masterLate.getSample(c, n), master.getSample(c, n - 32)) << n;
}

struct FormatCase
{
    const char* input;
    int inputBits;
    const char* output;
    std::vector<juce::String> extraArguments;
    int expectedBits;
    bool expectedFloat;
    float tolerance; // against the input, through the identity of the off position

    friend void PrintTo(const FormatCase& c, std::ostream* os)
    {
        *os << c.input << " (" << c.inputBits << " bits) to " << c.output;
    }
};

class RenderFormats : public ::testing::TestWithParam<FormatCase>
{
};

// Every readable format in, every writable format out, with the depth chosen by default or
// asked for; the off position makes the processor an exact delay, so the output must equal
// the decoded input exactly, or within half a step where the output has fewer bits.
TEST_P(RenderFormats, readAndWrite)
{
    const FormatCase& c = GetParam();
    ScratchFolder scratch;
    const double rate = 48000.0;
    const juce::File in = scratch.file(c.input), out = scratch.file(c.output);
    writeAudio(in, testMusic(2, 24000, rate), rate, c.inputBits);
    const Audio decoded = readAudio(in);

    std::vector<juce::String> arguments{"--set", "Pow=Off"};
    arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
    arguments.insert(arguments.end(), {in.getFullPathName(), out.getFullPathName()});
    const auto run = runRenderer(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const Audio written = readAudio(out);
    EXPECT_EQ(written.bits, c.expectedBits);
    EXPECT_EQ(written.isFloat, c.expectedFloat);
    EXPECT_LE(largestDifference(written.samples, decoded.samples), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RenderFormats,
    ::testing::Values(FormatCase{"a.wav", 16, "b.wav", {}, 16, false, 0.0f},
                      FormatCase{"a.wav", 24, "b.aiff", {}, 24, false, 0.0f},
                      FormatCase{"a.wav", 32, "b.flac", {}, 24, false, 0.5f / 8388608.0f},
                      FormatCase{"a.aiff", 24, "b.wav", {}, 24, false, 0.0f},
                      FormatCase{"a.flac", 16, "b.wav", {"--bits", "32"}, 32, true, 0.0f},
                      FormatCase{"a.flac", 24, "b.flac", {"--bits=16"}, 16, false, 0.5f / 32768.0f},
                      FormatCase{"a.ogg", 16, "b.wav", {}, 32, true, 0.0f}));

} // namespace
