/*
 * Holds the chunk walk shared by the WAV and AIFF checks: each header is read at an absolute
 * position and handed to the caller's test, and the walk resumes where the claimed length ends, so
 * the test may read freely.
 */
#include "ChunkWalk.h"

#include <cstring>

namespace QBK::Render
{

bool isTag(const char* id, const char* expected)
{
    return std::memcmp(id, expected, 4) == 0;
}

juce::String chunkName(const ChunkHeader& chunk)
{
    // A byte outside printable ASCII, including a negative char, switches the whole id to hex.
    for (int i = 0; i < 4; ++i)
        if (chunk.id[i] < 0x20 || chunk.id[i] > 0x7e)
            return "0x" + juce::String::toHexString(chunk.id, 4, 0).toUpperCase();
    return juce::String(chunk.id, 4);
}

juce::String
firstDamagedChunk(juce::InputStream& stream, bool bigEndian,
                  const std::function<bool(const ChunkHeader&, juce::InputStream&)>& isDamaged)
{
    const juce::int64 start = stream.getPosition();
    const juce::int64 total = stream.getTotalLength();
    juce::String found;
    juce::int64 position = start + 12;
    while (position + 8 <= total && found.isEmpty())
    {
        ChunkHeader chunk;
        stream.setPosition(position);
        if (stream.read(chunk.id, 4) != 4)
            break;
        chunk.length =
            static_cast<juce::uint32>(bigEndian ? stream.readIntBigEndian() : stream.readInt());
        chunk.end = position + 8 + chunk.length;
        if (isDamaged(chunk, stream))
            found = chunkName(chunk);
        // An odd length is followed by one pad byte; a huge claimed length puts the next position
        // past total and ends the walk.
        position = chunk.end + (chunk.length & 1);
    }
    stream.setPosition(start);
    return found;
}

} // namespace QBK::Render
