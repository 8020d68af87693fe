#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <string>

namespace TestState
{

// Any text in the frame of a state chunk (magic "VC2!", little-endian text length, the text, a
// zero byte), for feeding the processor chunks it did not write. `lengthField` writes another
// length into the frame than the text's.
inline juce::MemoryBlock chunkWithText(const std::string& text, std::optional<int> lengthField = {})
{
    juce::MemoryBlock chunk;
    const auto magic = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(0x21324356));
    const auto length = juce::ByteOrder::swapIfBigEndian(
        static_cast<juce::uint32>(lengthField.value_or(static_cast<int>(text.size()))));
    chunk.append(&magic, 4);
    chunk.append(&length, 4);
    chunk.append(text.data(), text.size());
    chunk.append("\0", 1);
    return chunk;
}

} // namespace TestState
