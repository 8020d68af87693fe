#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace Reliability
{
// From the plug-in entry every wrapper calls (the framework declares it), as a host does.
inline std::unique_ptr<juce::AudioProcessor> createPlugin()
{
    return std::unique_ptr<juce::AudioProcessor>(createPluginFilter());
}
} // namespace Reliability
