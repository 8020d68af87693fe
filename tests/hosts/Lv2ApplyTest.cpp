// lilv's command-line host renders files through the LV2 with every parameter set by its port
// symbol; the result must be the renderer's on the same settings, the renderer's output being
// aligned to its input and lv2apply's carrying the reported latency.
#include "Lv2Ports.h"
#include "RendererFiles.h"
#include "TestSignal.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace HostTest
{
namespace
{

// The signal is half a second long: 24000 samples at 48000 Hz.
constexpr double rate = 48000.0;
constexpr int numSamples = 24000;

struct PortSetting
{
    const char* symbol;
    const char* rendererText; // what tarvel-render --set takes for the same value
    // This is the number lv2apply writes to the port. Stepped controls take their entry index, so
    // "700 CPS" is entry 3 of LowFreq's 200/300/500/700/1000. Continuous controls take the plain
    // value.
    float portValue;
};

struct Lv2ApplyCase
{
    const char* name;
    int numChannels;
    std::vector<PortSetting> settings;
};

// Every parameter away from its default in the first case; the switch and the level's off
// position in the second; the mono plug-in in the third.
const std::vector<Lv2ApplyCase>& cases()
{
    // The cases are static so that ValuesIn and the name generator both read one vector that lives
    // as long as the test program.
    static const std::vector<Lv2ApplyCase> all{
        {"EveryParameterMoved",
         2,
         {{"EQIn", "On", 1.0f},
          {"LowFreq", "700 CPS", 3.0f},
          {"LowBoost", "6.5", 6.5f},
          {"MidFreq", "3000 CPS", 7.0f},
          {"MidCut", "4", 4.0f},
          {"HiFreq", "4 KCS", 3.0f},
          {"HiBoost", "5.5", 5.5f},
          {"Pow", "-3", -3.0f}}},
        {"EqualiserOutLevelOff",
         2,
         {{"EQIn", "Off", 0.0f}, {"HiBoost", "8", 8.0f}, {"Pow", "Off", -10.0f}}},
        {"MonoPlugin",
         1,
         {{"LowFreq", "300 CPS", 1.0f},
          {"LowBoost", "3", 3.0f},
          {"MidCut", "2.5", 2.5f},
          {"HiBoost", "7", 7.0f},
          {"Pow", "2", 2.0f}}},
    };
    return all;
}

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const Lv2ApplyCase& c, std::ostream* stream)
{
    *stream << c.name;
}

juce::String numberText(float value)
{
    // Uses fixed six decimals, so 6.5 becomes "6.500000" and -3 becomes "-3.000000".
    return juce::String(value, 6);
}

class Lv2ApplyTest : public ::testing::TestWithParam<Lv2ApplyCase>
{
protected:
    // Each case gets fresh temporary paths.
    juce::TemporaryFile input{".wav"}, rendered{".wav"}, applied{".wav"};
};

TEST_P(Lv2ApplyTest, RendersWhatTheRendererRendersOnTheSameSettings)
{
    const auto& c = GetParam();
    auto signal = makeTestSignal(numSamples, rate);
    // A mono case takes only channel 0 of the test signal, which holds the tones.
    juce::AudioBuffer<float> in(c.numChannels, numSamples);
    for (int channel = 0; channel < c.numChannels; ++channel)
        in.copyFrom(channel, 0, signal, channel, 0, numSamples);
    // Both programs read this one float file, so they start from identical samples.
    ASSERT_TRUE(writeFloatWav(input.getFile(), in, rate));

    juce::StringArray renderer{TARVEL_RENDER, "-q", "--bits", "32"};
    juce::StringArray lv2apply{TARVEL_LV2APPLY, "-i", input.getFile().getFullPathName(), "-o",
                               applied.getFile().getFullPathName()};
    // Each setting goes to both command lines in the same order: as text for the renderer, as a
    // number for lv2apply.
    for (const auto& setting : c.settings)
    {
        renderer.addArray({"--set", juce::String(setting.symbol) + "=" + setting.rendererText});
        lv2apply.addArray({"-c", setting.symbol, numberText(setting.portValue)});
    }
    renderer.addArray({input.getFile().getFullPathName(), rendered.getFile().getFullPathName()});
    // The plug-in URI comes last, after lv2apply's options, and is chosen by channel count.
    lv2apply.add(c.numChannels == 1 ? QBK::TarvelLv2::monoPluginUri : QBK::TarvelLv2::pluginUri);

    // LV2_PATH must point at the folder that holds the bundle, not at the bundle itself. It is set
    // before both runs, so the renderer inherits it too.
    const auto lv2Path = juce::File(TARVEL_LV2_BUNDLE_DIR).getParentDirectory().getFullPathName();
    ::setenv("LV2_PATH", (lv2Path + ":/usr/lib/lv2").toRawUTF8(), 1);
    // runToEnd returns an empty string on success, so a failure shows the command and its output.
    ASSERT_EQ(runToEnd(renderer), "");
    ASSERT_EQ(runToEnd(lv2apply), "");

    const auto expected = readWav(rendered.getFile());
    const auto actual = readWav(applied.getFile());
    ASSERT_EQ(expected.getNumChannels(), c.numChannels);
    ASSERT_EQ(actual.getNumChannels(), c.numChannels);
    // Only lv2apply's length is checked, against the input length. The comparison below reads the
    // renderer's file only up to numSamples − latency.
    ASSERT_EQ(actual.getNumSamples(), numSamples);

    constexpr int latency = QBK::TarvelLv2::latencySamples;
    float largest = 0.0f, peak = 0.0f;
    for (int channel = 0; channel < c.numChannels; ++channel)
    {
        // lv2apply's output lags by the latency L, so the renderer's sample n is matched with
        // lv2apply's n + L. The loop stops at n = 24000 − L − 1, and lv2apply's first L samples
        // are never compared.
        for (int n = 0; n + latency < numSamples; ++n)
        {
            const float reference = expected.getSample(channel, n);
            peak = std::max(peak, std::abs(reference));
            largest =
                std::max(largest, std::abs(actual.getSample(channel, n + latency) - reference));
        }
    }
    // Two silent outputs would match trivially, so the reference must show real signal.
    EXPECT_GT(peak, 0.01f) << "the reference is silent";
    EXPECT_LE(largest, 1e-6f);
}

// Test names come from the case names, so each must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Settings, Lv2ApplyTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace HostTest
