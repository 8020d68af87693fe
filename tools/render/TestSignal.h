#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace QBK::Render
{

// A short stereo phrase for trying settings without a file of one's own: plucked bass notes,
// a chord and noise bursts like a hi-hat, so that low, mid and high sections all have
// something to act on. Always the same samples for the same rate; peaks at -6 dBFS.
juce::AudioBuffer<float> makeTestSignal(double sampleRate, double seconds = 6.0);

} // namespace QBK::Render
