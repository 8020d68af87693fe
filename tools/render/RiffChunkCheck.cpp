/*
 * Recognises a WAV stream by its 12-byte RIFF or RF64 header with the WAVE form, rewinds, and asks
 * firstDamagedChunk for the first non-data chunk that ends past the stream's total length.
 */
#include "RiffChunkCheck.h"

#include "ChunkWalk.h"

namespace QBK::Render
{

juce::String overlongRiffChunk(juce::InputStream& stream)
{
    const juce::int64 start = stream.getPosition();
    const juce::int64 total = stream.getTotalLength();
    char riff[4] = {}, wave[4] = {};
    bool isWav = false;
    if (total >= 12 && stream.read(riff, 4) == 4 && (isTag(riff, "RIFF") || isTag(riff, "RF64")))
    {
        // Skips the 4-byte size field between the two tags.
        stream.skipNextBytes(4);
        isWav = stream.read(wave, 4) == 4 && isTag(wave, "WAVE");
    }
    stream.setPosition(start);
    if (!isWav)
        return {};
    return firstDamagedChunk(stream, false,
                             [total](const ChunkHeader& chunk, juce::InputStream&)
                             { return chunk.end > total && !isTag(chunk.id, "data"); });
}

} // namespace QBK::Render
