// The host's bypass reaches Tarvel's processBlockBypassed through the format wrappers, which
// keeps the dry signal's 32-sample delay running.
#include "HostedPlugin.h"
#include "TestSignal.h"

#include <functional>
#include <gtest/gtest.h>

namespace HostTest
{
namespace
{

void bypassThroughParameter(HostedPlugin& hosted, juce::AudioBuffer<float>& buffer)
{
    hosted.instance().getBypassParameter()->setValueNotifyingHost(1.0f);
    hosted.process(buffer);
}

void bypassThroughProcessBlockBypassed(HostedPlugin& hosted, juce::AudioBuffer<float>& buffer)
{
    hosted.processBypassed(buffer);
}

// A DAW bypasses a plug-in either by switching the wrapper's Bypass parameter and processing on,
// or (JUCE's graph) by calling processBlockBypassed. The VST3 host turns the latter into the same
// parameter; JUCE's LV2 host does not (it processes normally), so for LV2 only the parameter, the
// wrapper's lv2:enabled port, is a bypass.
struct BypassRoute
{
    Format format;
    const char* name;
    std::function<void(HostedPlugin&, juce::AudioBuffer<float>&)> processBypassed;
};

void PrintTo(const BypassRoute& route, std::ostream* stream)
{
    *stream << route.name;
}

class BypassTest : public ::testing::TestWithParam<BypassRoute>
{
};

// Audio runs through the plug-in first, so the bypassed blocks must continue the dry signal's
// delay without a jump: every bypassed output sample is the input 32 samples earlier.
TEST_P(BypassTest, OutputIsTheInputDelayedBy32Samples)
{
    juce::String error;
    auto hosted = HostedPlugin::load(GetParam().format, error);
    ASSERT_NE(hosted, nullptr) << error;
    ASSERT_NE(hosted->instance().getBypassParameter(), nullptr);

    constexpr int processedBlocks = 2, bypassedBlocks = 3, delay = 32;
    const int blockSize = HostedPlugin::blockSize;
    const auto input =
        makeTestSignal((processedBlocks + bypassedBlocks) * blockSize, HostedPlugin::sampleRate);

    hosted->prepare();
    for (int block = 0; block < processedBlocks; ++block)
    {
        auto part = slice(input, block * blockSize, blockSize);
        hosted->process(part);
    }

    for (int block = processedBlocks; block < processedBlocks + bypassedBlocks; ++block)
    {
        const int start = block * blockSize;
        auto part = slice(input, start, blockSize);
        GetParam().processBypassed(*hosted, part);

        for (int channel = 0; channel < part.getNumChannels(); ++channel)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ(part.getSample(channel, n), input.getSample(channel, start + n - delay))
                    << "channel " << channel << ", sample " << start + n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, BypassTest,
    ::testing::Values(BypassRoute{Format::Vst3, "VST3_BypassParameter", bypassThroughParameter},
                      BypassRoute{Format::Vst3, "VST3_ProcessBlockBypassed",
                                  bypassThroughProcessBlockBypassed},
                      BypassRoute{Format::Lv2, "LV2_BypassParameter", bypassThroughParameter}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace HostTest
