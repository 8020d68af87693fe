// What only the VST3 host offers: the plug-in's own value texts and a mono layout.
#include "HostedPlugin.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

namespace HostTest
{
namespace
{

// The VST3 wrapper asks the plug-in for its texts, so a host shows Tarvel's own units and
// reads typed values back through them. (JUCE's LV2 host cannot ask: it shows the bare number.)
TEST(Vst3Host, ShowsAndParsesThePluginsOwnValueTexts)
{
    juce::String error;
    auto hosted = HostedPlugin::load(Format::Vst3, error);
    ASSERT_NE(hosted, nullptr) << error;

    struct Case
    {
        const char* name;
        float value;
        const char* text;
    };
    const Case shown[] = {{"LowBoost", 0.0f, "0.00"},   {"LowBoost", 0.3f, "3.00"},
                          {"HiBoost", 1.0f, "10.00"},   {"Pow", 0.0f, "Off"},
                          {"Pow", 0.25f, "-5.0"},       {"Pow", 1.0f, "10.0"},
                          {"LowFreq", 0.75f, "700 CPS"}};
    for (const auto& entry : shown)
    {
        auto* parameter = hosted->parameter(entry.name);
        ASSERT_NE(parameter, nullptr) << entry.name;
        EXPECT_EQ(parameter->getText(entry.value, 1024), entry.text) << entry.name;
    }

    const Case typed[] = {{"MidCut", 0.75f, "7.5"},
                          {"Pow", 0.0f, "Off"},
                          {"Pow", 0.25f, "-5"},
                          {"HiFreq", 0.25f, "2 KCS"}};
    for (const auto& entry : typed)
    {
        auto* parameter = hosted->parameter(entry.name);
        ASSERT_NE(parameter, nullptr) << entry.name;
        EXPECT_NEAR(parameter->getValueForText(entry.text), entry.value, 1e-6) << entry.text;
    }
}

// Tarvel runs mono as well as stereo. The VST3 host can ask for a mono layout (JUCE's LV2 host
// cannot: it only offers the bundle's declared stereo ports).
TEST(Vst3Host, MonoLayoutProcessesLikeTheEngineOnOneChannel)
{
    juce::String error;
    auto hosted = HostedPlugin::load(Format::Vst3, error);
    ASSERT_NE(hosted, nullptr) << error;

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    ASSERT_TRUE(hosted->instance().setBusesLayout(mono));
    hosted->prepare();
    auto* lowBoost = hosted->parameter("LowBoost");
    ASSERT_NE(lowBoost, nullptr);
    lowBoost->setValueNotifyingHost(0.8f);

    constexpr int numBlocks = 6;
    const int blockSize = HostedPlugin::blockSize;
    const auto stereo = makeTestSignal(numBlocks * blockSize, HostedPlugin::sampleRate);
    juce::AudioBuffer<float> input(1, stereo.getNumSamples());
    input.copyFrom(0, 0, stereo, 0, 0, stereo.getNumSamples());

    juce::AudioBuffer<float> output(input);
    for (int block = 0; block < numBlocks; ++block)
    {
        juce::AudioBuffer<float> part(output.getArrayOfWritePointers(), 1, block * blockSize,
                                      blockSize);
        hosted->process(part);
    }

    const auto reference =
        processWithEngine(input, HostedPlugin::sampleRate, blockSize, {{3, 0.8f}});
    for (int n = 0; n < output.getNumSamples(); ++n)
        ASSERT_NEAR(output.getSample(0, n), reference.getSample(0, n), 1e-6f) << "sample " << n;
}

} // namespace
} // namespace HostTest
