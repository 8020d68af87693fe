#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

// The plug-in entry every wrapper calls; the stress tests start from it, as a host does.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace Reliability
{
inline std::unique_ptr<juce::AudioProcessor> createPlugin()
{
    return std::unique_ptr<juce::AudioProcessor>(createPluginFilter());
}
} // namespace Reliability
