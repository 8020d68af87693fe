#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace QBK::Render
{

// How a parameter takes text on the command line. The parameters' own text-to-value functions
// clamp and fall back silently ("12" becomes 10.00, an unknown choice the first entry), which
// is right for a host's text field but would turn a typing error into a different render; so
// the text is checked first, then handed to the parameter itself.
namespace ParameterEntry
{

enum class Kind
{
    Choice, // one of the parameter's entries
    Amount, // a number from 0 to 10
    Level   // "Off" or a number of dB from -10 to 10
};

Kind kindOf(const juce::RangedAudioParameter& parameter);

// The normalised value for the text, or UsageError saying what the parameter accepts.
float normalisedValueFor(const juce::RangedAudioParameter& parameter, const std::string& text);

// What the parameter accepts, for messages and --list-params: "one of: Off, On",
// "a number from 0 to 10", "Off or a level in dB from -10 to 10".
juce::String acceptedText(const juce::RangedAudioParameter& parameter);

} // namespace ParameterEntry

} // namespace QBK::Render
