#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <type_traits>

namespace TestProcessor
{

// Prepares `processor` as a host does before playing: mono or stereo buses in and out, the
// precision of `Sample`, then the rate and the block size. Returns whether the processor took
// the layout. Shared by the benchmarks and the tests that play the processor like a host.
template <typename Sample>
bool prepareAsHost(juce::AudioProcessor& processor, int channels, double rate, int blockSize)
{
    static_assert(std::is_floating_point_v<Sample>);
    const auto set =
        channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    const bool taken = processor.setBusesLayout(layout);
    processor.setProcessingPrecision(std::is_same_v<Sample, double>
                                         ? juce::AudioProcessor::doublePrecision
                                         : juce::AudioProcessor::singlePrecision);
    processor.prepareToPlay(rate, blockSize);
    return taken;
}

} // namespace TestProcessor
