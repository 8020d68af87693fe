#pragma once

#include <juce_core/juce_core.h>

// How parameter values read as text and back, in the host's display and text entry.
namespace QBK::ParameterText
{

// Amounts shown on a display scale from minimum to maximum with two decimals ("0.00" ... "10.00").
juce::String amountToText(float raw, float minimum, float maximum, const juce::String& label);
float amountFromText(const juce::String& text, float minimum, float maximum);

// The output level: "Off" at 0, else 20 * raw - 10 dB with one decimal ("-9.8", "0.0", "10.0").
juce::String levelToText(float raw);
float levelFromText(const juce::String& text);

} // namespace QBK::ParameterText
