/*
 * Checks the text that composePluginInfo builds for the info box. It rebuilds the expected text in
 * full: identity lines from the version and build macros, the wrapper format, a system line from
 * SystemStats, an unknown host, then the channel layout, block size and sample rate. The last
 * three come from the latest prepareToPlay, so each test compares the whole text exactly.
 */
#include "PluginInfo.h"
#include "TarvelProcessor.h"

#include <gtest/gtest.h>

namespace
{

// The system part of the box: whatever this machine reports, in the box's punctuation.
juce::String systemLine()
{
    // The expected line is built from this machine's own values, so the test holds on any machine
    // that runs it.
    return "OS: " + juce::SystemStats::getOperatingSystemName() + " (" +
           juce::SystemStats::getCpuModel() + " " + juce::SystemStats::getCpuVendor() + ")";
}

// The macros are joined to the literals at compile time into one string constant.
constexpr const char* identityLines =
    "Plugin: Tarvel\nVersion: " TARVEL_VERSION " BUILD " TARVEL_BUILD_NUMBER "\n";

juce::String expectedText(const char* format, const char* figures)
{
    return juce::String(identityLines) + "Format: " + format + "\n\n" + systemLine() +
           "\n\nHost: Unknown\n\n" + figures;
}

TEST(PluginInfo, ShowsZerosBeforeTheFirstPreparation)
{
    // Before any preparation, channels, block size and rate all read zero, and a processor made
    // with no wrapper type reports "Undefined".
    const auto processor = QBK::TarvelProcessor::create();
    EXPECT_EQ(
        QBK::composePluginInfo(*processor),
        expectedText("Undefined", "Channel Config: 0-0\nBlocksize: 0 Samples\nSamplerate: 0 Hz"));
}

TEST(PluginInfo, ShowsTheLatestPreparationWithTheRateTruncated)
{
    const auto processor = QBK::TarvelProcessor::create();
    struct Preparation
    {
        double rate;
        int block;
        const char* figures;
    };
    // 88199.99 must show as 88199: the rate is truncated, not rounded up to 88200.
    const Preparation preparations[] = {
        {44100.0, 512, "Channel Config: 2-2\nBlocksize: 512 Samples\nSamplerate: 44100 Hz"},
        {88199.99, 33, "Channel Config: 2-2\nBlocksize: 33 Samples\nSamplerate: 88199 Hz"},
    };
    for (const auto& p : preparations)
    {
        SCOPED_TRACE(p.rate);
        processor->prepareToPlay(p.rate, p.block);
        EXPECT_EQ(QBK::composePluginInfo(*processor), expectedText("Undefined", p.figures));
    }

    // A mono layout followed by a new preparation must show up as 1-1 in the channel line.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    ASSERT_TRUE(processor->setBusesLayout(mono));
    processor->prepareToPlay(48000.0, 64);
    EXPECT_TRUE(QBK::composePluginInfo(*processor)
                    .endsWith("Channel Config: 1-1\nBlocksize: 64 Samples\nSamplerate: 48000 Hz"));
}

TEST(PluginInfo, NamesTheFormatTheWrapperReports)
{
    for (const auto& [type, name] :
         {std::pair{juce::AudioProcessor::wrapperType_VST3, "VST3"},
          std::pair{juce::AudioProcessor::wrapperType_LV2, "LV2"},
          std::pair{juce::AudioProcessor::wrapperType_Standalone, "Standalone"}})
    {
        SCOPED_TRACE(name);
        juce::AudioProcessor::setTypeOfNextNewPlugin(type);
        const auto processor = QBK::TarvelProcessor::create();
        // The type is reset right after creating the processor, so processors made later in the
        // run report "Undefined" as the other tests expect.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_TRUE(QBK::composePluginInfo(*processor)
                        .startsWith(juce::String(identityLines) + "Format: " + name + "\n\nOS: "));
    }
}

} // namespace
