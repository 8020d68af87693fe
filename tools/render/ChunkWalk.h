#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace QBK::Render
{

// One chunk header of a RIFF (WAV) or FORM (AIFF) stream.
struct ChunkHeader
{
    char id[5] = {};
    juce::uint32 length = 0;
    juce::int64 end = 0; // where the chunk's bytes end, as its length claims
};

bool isTag(const char* id, const char* expected);
// The chunk's id as text, or its bytes in hex when they are not printable.
juce::String chunkName(const ChunkHeader& chunk);

// Walks the chunks after a 12-byte file header (RIFF sizes are little-endian, AIFF sizes
// big-endian), at most one per 8 bytes of the stream, and returns the name of the first chunk
// `isDamaged` refuses, or an empty string. `isDamaged` is called with the stream just past the
// chunk's header. Leaves the stream's position where it was.
juce::String
firstDamagedChunk(juce::InputStream& stream, bool bigEndian,
                  const std::function<bool(const ChunkHeader&, juce::InputStream&)>& isDamaged);

} // namespace QBK::Render
