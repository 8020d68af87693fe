// The built VST3 loaded, prepared, played, reset and destroyed 100 times in a row through
// JUCE's own VST3 hosting code, as a host does while the user scans, inserts and removes the
// plug-in. Built in the AddressSanitizer build only: there LeakSanitizer checks the whole process
// when it ends, so a leak per instance shows up a hundredfold.
#include <cmath>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{

// The target file lives in <bundle>/Contents/x86_64-linux.
juce::String vst3Bundle()
{
    return juce::File(TARVEL_VST3_BINARY_DIR)
        .getParentDirectory()
        .getParentDirectory()
        .getFullPathName();
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (!std::isfinite(buffer.getSample(channel, n)))
                return false;
    return true;
}

void playBlocks(juce::AudioPluginInstance& instance, juce::Random& random, int count)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < count; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample(channel, n, random.nextFloat() * 2.0f - 1.0f);
        instance.processBlock(buffer, midi);
        ASSERT_TRUE(allFinite(buffer)) << "block " << block;
    }
}

TEST(Vst3Reload, LoadsPlaysResetsAndUnloadsAHundredTimesInARow)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, vst3Bundle());
    ASSERT_EQ(types.size(), 1) << "no VST3 found in " << vst3Bundle();

    juce::Random random(42);
    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        juce::String error;
        auto instance = format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
        ASSERT_NE(instance, nullptr) << error;

        instance->enableAllBuses();
        instance->prepareToPlay(48000.0, 512);
        playBlocks(*instance, random, 4);
        // The host learns the latency when its message loop handles the wrapper's request.
        for (int wait = 0; wait < 100 && instance->getLatencySamples() != 32; ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        EXPECT_EQ(instance->getLatencySamples(), 32);
        instance->reset();
        playBlocks(*instance, random, 2);
        instance->releaseResources();
        instance.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
}

} // namespace
