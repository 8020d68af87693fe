#pragma once

#include "BaseProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace QBK::Render
{

// Reads a saved state chunk (what the plug-in gives its host) and checks it before the
// processor sees it: the processor ignores a bad chunk without a word, which on the command
// line would render the wrong settings. Throws UsageError naming what is wrong.
juce::MemoryBlock loadStateFile(const juce::File& file, const BaseProcessor& processor);

} // namespace QBK::Render
