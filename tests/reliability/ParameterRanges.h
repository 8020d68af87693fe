#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <string>

namespace Reliability
{

// Empty when every parameter, as the host sees it and as the engine receives it, lies inside
// its range; otherwise what is wrong. Shared with the fuzz targets.
std::string parameterRangeProblem(juce::AudioProcessor& processor);

} // namespace Reliability
