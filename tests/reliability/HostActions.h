#pragma once

#include "ParameterRanges.h"
#include "RandomHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <string>
#include <vector>

namespace Reliability
{

// Stops the processor, sets its layout, precision, rate and block size and prepares it, in the
// order JUCE's wrappers use. False when the processor refuses the layout.
bool prepareLikeHost(juce::AudioProcessor& processor, const AudioConfig& config);

// One block, called the way the wrappers call it: under the processor's callback lock.
template <typename Sample>
void runBlock(juce::AudioProcessor& processor, juce::AudioBuffer<Sample>& buffer, bool bypassed)
{
    const juce::ScopedLock callbackLock(processor.getCallbackLock());
    juce::MidiBuffer midi;
    if (bypassed)
        processor.processBlockBypassed(buffer, midi);
    else
        processor.processBlock(buffer, midi);
}

enum class HostValues
{
    InRange, // what the plug-in formats promise: 0 ... 1
    Sloppy   // sometimes a little outside
};

// Sets each parameter, with the given probability, to a random value through the host
// notification path, which is what a wrapper does with automation that arrives with a block.
void automateParameters(juce::AudioProcessor& processor, RandomHost& random, double probability,
                        HostValues values);

// Fills the first `numSamples` samples of every channel.
template <typename Sample>
void fillSignal(juce::AudioBuffer<Sample>& buffer, int numSamples, SignalKind kind,
                RandomHost& random);

template <typename Sample> bool allFinite(const juce::AudioBuffer<Sample>& buffer, int numSamples);

// The input since the last preparation, 32 samples late: exactly what a bypassed block must
// output, and what a processed block outputs once the level control has faded the unit out.
// Denormal samples count as zero.
class DelayedInput
{
public:
    static constexpr int delay = 32;

    void reset(int channels);

    // Writes into `expected` the delayed input for the block `input`, then takes the block in.
    template <typename Sample>
    void advance(const juce::AudioBuffer<Sample>& input, juce::AudioBuffer<Sample>& expected,
                 int numSamples);

private:
    std::vector<std::vector<double>> rings;
    int position = 0;
};

} // namespace Reliability
