#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace HostTest
{

// The VST3 host's state is XML holding the component's state, which starts with Tarvel's chunk
// (the wrapper appends its own private data after it).
inline juce::MemoryBlock chunkFromVst3State(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(),
                                                          static_cast<int>(hostState.getSize())))
        if (auto* component = xml->getChildByName("IComponent"))
            chunk.fromBase64Encoding(component->getAllSubText());
    return chunk;
}

} // namespace HostTest
