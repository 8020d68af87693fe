#pragma once

#include "HostActions.h"
#include "RandomHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <string>

namespace Reliability
{

// One processor played by a host: random block sizes, random input, bypass on and off, and the
// checks every block must pass. Each audio thread owns one; it is not shared between threads.
class HostSession
{
public:
    HostSession(juce::AudioProcessor& processor, RandomHost& random);

    // Stops and prepares the processor for a new run. Returns what is wrong, or nothing.
    std::string prepare(const AudioConfig& config);

    // Plays one block of random size and content. Its output must be finite, a bypassed block
    // must be the input exactly 32 samples late, and every parameter must stay in range.
    // Returns what is wrong, or nothing.
    std::string playBlock(bool bypassed);

    const AudioConfig& config() const { return current; }

private:
    template <typename Sample>
    std::string play(juce::AudioBuffer<Sample>& block, juce::AudioBuffer<Sample>& expected,
                     bool bypassed);
    std::string describeBlock(int numSamples, SignalKind kind, bool bypassed) const;

    juce::AudioProcessor& processor;
    RandomHost& random;
    AudioConfig current;
    DelayedInput delayedInput;
    juce::AudioBuffer<float> floatBlock, floatExpected;
    juce::AudioBuffer<double> doubleBlock, doubleExpected;
    long blocksSincePreparation = 0;
};

} // namespace Reliability
