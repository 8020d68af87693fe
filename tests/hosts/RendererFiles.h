#pragma once

// The host tests compare a plug-in hosted in a format with Tarvel's command-line renderer and
// with other command-line hosts, which exchange audio as files.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <string>

namespace HostTest
{

// 32-bit floating-point WAV, so that no rounding hides a difference.
bool writeFloatWav(const juce::File& file, const juce::AudioBuffer<float>& audio,
                   double sampleRate);

// Empty when the file cannot be read.
juce::AudioBuffer<float> readWav(const juce::File& file);

// Runs a program to its end; its output when it failed, empty when it succeeded.
std::string runToEnd(const juce::StringArray& arguments);

} // namespace HostTest
