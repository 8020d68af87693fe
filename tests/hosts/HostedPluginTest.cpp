// The built bundles as a DAW sees them, checked identically through JUCE's VST3 and LV2 hosts.
#include "HostedPlugin.h"
#include "TarvelExpectations.h"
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

struct Setting
{
    const char* name;
    int productIndex;
    float normalised;
    float raw;
};

// Every parameter away from its default, so each one has to reach the engine, except EQIn: the
// equaliser stays in so that the hosted output exercises its sections.
const std::vector<Setting>& nonDefaultSettings()
{
    static const std::vector<Setting> settings{
        {"Pow", 0, 0.7f, 0.7f},      {"LowFreq", 2, 0.75f, 3.0f}, {"LowBoost", 3, 0.6f, 0.6f},
        {"MidFreq", 4, 0.7f, 7.0f},  {"MidCut", 5, 0.3f, 0.3f},   {"HiFreq", 6, 1.0f, 4.0f},
        {"HiBoost", 7, 0.45f, 0.45f}};
    return settings;
}

std::string joined(const juce::StringArray& texts)
{
    return texts.joinIntoString(" | ").toStdString();
}

float maxAbsDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int n = 0; n < a.getNumSamples(); ++n)
            largest =
                std::max(largest, std::abs(a.getSample(channel, n) - b.getSample(channel, n)));
    return largest;
}

class HostedPluginTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override { hosted = loadOrFail(); }

    std::unique_ptr<HostedPlugin> loadOrFail()
    {
        juce::String error;
        auto plugin = HostedPlugin::load(GetParam(), error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }

    void apply(const std::vector<Setting>& settings, HostedPlugin& plugin)
    {
        for (const auto& setting : settings)
        {
            auto* parameter = plugin.parameter(setting.name);
            ASSERT_NE(parameter, nullptr) << setting.name;
            parameter->setValueNotifyingHost(setting.normalised);
        }
    }

    // The names in the order the host lists them. The VST3 host keeps Tarvel's order and appends
    // the wrapper's Bypass and Program. LV2 has no parameter order: JUCE's LV2 host lists the
    // properties as lilv returns them, plus a Bypass made from the wrapper's lv2:enabled port,
    // so there the sorted names are compared.
    juce::StringArray expectedHostNames() const
    {
        juce::StringArray names;
        for (const auto& expected : expectedParameters())
            names.add(expected.name);
        if (GetParam() == Format::Vst3)
        {
            names.addArray(juce::StringArray{"Bypass", "Program"});
            return names;
        }
        names.add("Bypass");
        names.sort(false);
        return names;
    }

    juce::StringArray hostNames() const
    {
        juce::StringArray names;
        for (auto* parameter : hosted->instance().getParameters())
            names.add(parameter->getName(1024));
        if (GetParam() == Format::Lv2)
            names.sort(false);
        return names;
    }

    std::unique_ptr<HostedPlugin> hosted;
};

TEST_P(HostedPluginTest, ExposesTheEightParametersWithDefaultsAndEntryTexts)
{
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(joined(hostNames()), joined(expectedHostNames()));

    for (const auto& expected : expectedParameters())
    {
        SCOPED_TRACE(expected.name);
        auto* parameter = hosted->parameter(expected.name);
        ASSERT_NE(parameter, nullptr);
        EXPECT_FLOAT_EQ(parameter->getDefaultValue(), expected.defaultValue);
        EXPECT_FLOAT_EQ(parameter->getValue(), expected.defaultValue);
        EXPECT_TRUE(parameter->isAutomatable());

        if (expected.entries.empty())
            continue;
        // Both hosts leave getAllValueStrings() to the base class or empty; a DAW shows the text
        // of each position.
        const auto numEntries = (int)expected.entries.size();
        EXPECT_TRUE(parameter->isDiscrete());
        EXPECT_EQ(parameter->getNumSteps(), numEntries);
        EXPECT_EQ(parameter->getCurrentValueAsText(), expected.defaultText);
        for (int entry = 0; entry < numEntries; ++entry)
            EXPECT_EQ(parameter->getText((float)entry / (float)(numEntries - 1), 1024),
                      expected.entries[(size_t)entry]);
    }
}

// JUCE's LV2 host reads the latency port only after a block has run; the VST3 host learns of
// the change when its message loop handles the wrapper's restart request.
TEST_P(HostedPluginTest, ReportsItsLatencyOnceItHasProcessed)
{
    ASSERT_NE(hosted, nullptr);
    hosted->prepare();
    hosted->processSilentBlock();
    hosted->runMessageLoop();
    EXPECT_EQ(hosted->instance().getLatencySamples(), expectedLatency);
}

// The VST3 host lists the programs in Tarvel's order. JUCE's LV2 host lists the bundle's presets
// in the order lilv hands them out, which follows no rule a bundle can set; there only the set of
// names is fixed.
TEST_P(HostedPluginTest, OffersTheNineFactoryPresetsAsPrograms)
{
    ASSERT_NE(hosted, nullptr);
    auto& plugin = hosted->instance();
    juce::StringArray names;
    for (int program = 0; program < plugin.getNumPrograms(); ++program)
        names.add(plugin.getProgramName(program));

    juce::StringArray expected;
    for (const auto* name : expectedProgramNames)
        expected.add(name);
    if (GetParam() == Format::Lv2)
    {
        names.sort(false);
        expected.sort(false);
    }
    EXPECT_EQ(joined(names), joined(expected));
}

// "Master": LowFreq 200 CPS, LowBoost 1.00, MidFreq 1000 CPS, MidCut 1.60, HiFreq 4 KCS,
// HiBoost 2.70. Once audio has run, choosing it in the host sets the plug-in's own parameters.
TEST_P(HostedPluginTest, ChoosingAProgramInTheHostSetsThePluginsParameters)
{
    ASSERT_NE(hosted, nullptr);
    auto& plugin = hosted->instance();
    int master = -1;
    for (int program = 0; program < plugin.getNumPrograms(); ++program)
        if (plugin.getProgramName(program) == "Master")
            master = program;
    ASSERT_GE(master, 0);

    hosted->prepare();
    hosted->processSilentBlock();
    plugin.setCurrentProgram(master);
    hosted->processSilentBlock();

    const std::vector<std::pair<const char*, double>> masterValues{
        {"LowFreq", 0.0}, {"LowBoost", 0.1}, {"MidFreq", 4.0},
        {"MidCut", 0.16}, {"HiFreq", 3.0},   {"HiBoost", 0.27}};
    for (const auto& [id, raw] : masterValues)
    {
        const auto value = hosted->pluginRawValue(id);
        ASSERT_TRUE(value.has_value()) << id;
        EXPECT_NEAR(*value, raw, 1e-6) << id;
    }
}

TEST_P(HostedPluginTest, ProcessedAudioEqualsTheEngineDrivenDirectly)
{
    ASSERT_NE(hosted, nullptr);
    constexpr int numBlocks = 12; // longer than the 50 ms cross-fade to the new sections
    const int blockSize = HostedPlugin::blockSize;
    const auto input = makeTestSignal(numBlocks * blockSize, HostedPlugin::sampleRate);

    hosted->prepare();
    apply(nonDefaultSettings(), *hosted);
    juce::AudioBuffer<float> hostedOutput(input.getNumChannels(), input.getNumSamples());
    for (int block = 0; block < numBlocks; ++block)
    {
        auto part = slice(input, block * blockSize, blockSize);
        hosted->process(part);
        for (int channel = 0; channel < part.getNumChannels(); ++channel)
            hostedOutput.copyFrom(channel, block * blockSize, part, channel, 0, blockSize);
    }

    std::vector<std::pair<int, float>> rawValues;
    for (const auto& setting : nonDefaultSettings())
        rawValues.emplace_back(setting.productIndex, setting.raw);
    const auto reference = processWithEngine(input, HostedPlugin::sampleRate, blockSize, rawValues);

    const auto atDefaults = processWithEngine(input, HostedPlugin::sampleRate, blockSize, {});
    EXPECT_GT(maxAbsDifference(reference, atDefaults), 0.01f) << "the settings must be audible";
    EXPECT_LE(maxAbsDifference(hostedOutput, reference), 1e-6f);
}

// A DAW sets a fresh instance's controls, prepares it and plays from the first sample, then
// prepares it again for further renders at other block sizes and rates (JUCE's LV2 host builds
// a new instance for a new rate and restores the state into it). Every render must sound, from
// its first sample, as one long settled on the controls: LowBoost 8, MidCut 5, HiBoost 9,
// LowFreq "300 CPS" and Pow +4 dB on a loud signal.
TEST_P(HostedPluginTest, EveryRenderIsSettledFromItsFirstSample)
{
    ASSERT_NE(hosted, nullptr);
    const std::vector<Setting> settings{{"LowBoost", 3, 0.8f, 0.8f},
                                        {"MidCut", 5, 0.5f, 0.5f},
                                        {"HiBoost", 7, 0.9f, 0.9f},
                                        {"LowFreq", 2, 0.25f, 1.0f},
                                        {"Pow", 0, 0.7f, 0.7f}};
    std::vector<std::pair<int, float>> rawValues;
    for (const auto& setting : settings)
        rawValues.emplace_back(setting.productIndex, setting.raw);
    // JUCE's LV2 host keeps a value it is given in its own cache until a block runs, and every
    // preparation rebuilds the instance from the ports' state, which would drop that value in
    // the host. So there the instance runs once with the controls set, as in a DAW.
    if (GetParam() == Format::Lv2)
        hosted->prepare();
    apply(settings, *hosted);
    if (GetParam() == Format::Lv2)
        hosted->processSilentBlock();

    struct Render
    {
        double rate;
        int blockSize;
    };
    for (const Render render : {Render{48000.0, 512}, {48000.0, 64}, {96000.0, 64}, {44100.0, 256}})
    {
        SCOPED_TRACE(std::to_string(render.rate) + " Hz, blocks of " +
                     std::to_string(render.blockSize));
        hosted->prepare(render.rate, render.blockSize);
        auto input = makeTestSignal(static_cast<int>(0.25 * render.rate), render.rate);
        input.applyGain(1.8f); // peaks near full scale
        juce::AudioBuffer<float> output(input);
        for (int start = 0; start < output.getNumSamples(); start += render.blockSize)
        {
            const int length = std::min(render.blockSize, output.getNumSamples() - start);
            juce::AudioBuffer<float> part(output.getArrayOfWritePointers(), output.getNumChannels(),
                                          start, length);
            hosted->process(part);
        }

        const auto settled = processWithEngine(input, render.rate, render.blockSize, rawValues);
        const auto atDefaults = processWithEngine(input, render.rate, render.blockSize, {});
        EXPECT_GT(maxAbsDifference(settled, atDefaults), 0.1f) << "the settings must be audible";
        EXPECT_LE(maxAbsDifference(output, settled), 2e-6f);
    }
}

TEST_P(HostedPluginTest, StateRestoresIntoASecondInstance)
{
    ASSERT_NE(hosted, nullptr);
    auto settings = nonDefaultSettings();
    settings.push_back({"EQIn", 1, 0.0f, 0.0f});

    hosted->prepare();
    apply(settings, *hosted);
    hosted->processSilentBlock();
    juce::MemoryBlock state;
    hosted->instance().getStateInformation(state);

    auto second = loadOrFail();
    ASSERT_NE(second, nullptr);
    second->prepare();
    second->instance().setStateInformation(state.getData(), (int)state.getSize());
    second->processSilentBlock();

    for (const auto& setting : settings)
    {
        SCOPED_TRACE(setting.name);
        const auto restored = second->pluginRawValue(setting.name);
        ASSERT_TRUE(restored.has_value());
        EXPECT_NEAR(*restored, setting.raw, 1e-6);
        auto* parameter = second->parameter(setting.name);
        ASSERT_NE(parameter, nullptr);
        EXPECT_NEAR(parameter->getValue(), setting.normalised, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedPluginTest, ::testing::Values(Format::Vst3, Format::Lv2),
                         [](const auto& info) { return formatName(info.param); });

} // namespace
} // namespace HostTest
