#pragma once

#include <juce_core/juce_core.h>
#include <memory>

namespace QBK
{

// The XML document inside a state chunk (magic "VC2!", little-endian text length, UTF-8 text,
// zero byte), or nothing when the chunk is not one: too short, another magic, a non-positive
// length, text that is not UTF-8 or not plain, well-formed XML. Only text that passed those
// checks reaches JUCE's XML reader, so any bytes are read in time linear in their length.
std::unique_ptr<juce::XmlElement> parseStateChunk(const void* data, int sizeInBytes);

} // namespace QBK
