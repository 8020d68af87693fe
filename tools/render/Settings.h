#pragma once

#include "CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::Render
{

// Sets the processor's parameters from --preset, --set and --state in command-line order,
// through the processor's own program, parameter and state paths. Throws UsageError for an
// unknown preset or parameter, a value the parameter cannot take, or a bad state file; the
// message lists the valid choices.
void applySettings(TarvelProcessor& processor, const std::vector<SettingStep>& steps);

// A short name for the settings, for the plot's title: "Master", "Master, HiBoost=5",
// "state.bin", or "Default" when nothing was set.
juce::String settingsName(TarvelProcessor& processor, const std::vector<SettingStep>& steps);

// Every parameter as it now shows, in host order: "EQIn On, LowFreq 200 CPS, ..., Pow 0.0 dB".
juce::String currentSettingsText(TarvelProcessor& processor);

} // namespace QBK::Render
