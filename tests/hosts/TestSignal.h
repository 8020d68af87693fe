#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

namespace HostTest
{

// A stereo programme signal that exercises all three equaliser bands and the tube stages:
// tones on the left, seeded noise on the right.
juce::AudioBuffer<float> makeTestSignal(int numSamples, double sampleRate);

// Tarvel's engine driven without any host: prepared for the input's channels, sent each
// (product index, raw value) that differs from its default, left to settle on them for two
// seconds and prepared again (which clears the signal and keeps the values), then run in place
// block by block. Its output does not depend on how the engine starts after a preparation.
juce::AudioBuffer<float> processWithEngine(const juce::AudioBuffer<float>& input, double sampleRate,
                                           int blockSize,
                                           const std::vector<std::pair<int, float>>& rawValues);

// Copies `numSamples` samples from `source` at `sourceStart` into a new buffer.
juce::AudioBuffer<float> slice(const juce::AudioBuffer<float>& source, int sourceStart,
                               int numSamples);

} // namespace HostTest
