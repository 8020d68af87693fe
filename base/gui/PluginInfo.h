#pragma once

#include <juce_core/juce_core.h>

namespace QBK
{

class BaseProcessor;

// The text of the "Plugin/DAW Info..." box: product and version, plug-in format, system, host,
// and the channel counts, block size and sample rate of the processor's latest preparation
// (zeros before the first). Lines are separated by "\n"; the text has no final line end.
juce::String composePluginInfo(const BaseProcessor& processor);

} // namespace QBK
