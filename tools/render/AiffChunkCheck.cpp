#include "AiffChunkCheck.h"

#include "ChunkWalk.h"

namespace QBK::Render
{

namespace
{
// A marker holds at least an id, a position and an empty even-padded name (8 bytes); a comment
// at least a time stamp, a marker id and an empty text's length (8 bytes).
constexpr juce::int64 smallestEntry = 8;

bool countsMoreThanItHolds(const ChunkHeader& chunk, juce::InputStream& stream)
{
    if (!isTag(chunk.id, "MARK") && !isTag(chunk.id, "COMT"))
        return false;
    if (chunk.length < 2)
        return true;
    const auto count = static_cast<juce::uint16>(stream.readShortBigEndian());
    return 2 + count * smallestEntry > static_cast<juce::int64>(chunk.length);
}
} // namespace

juce::String damagedAiffChunk(juce::InputStream& stream)
{
    const juce::int64 start = stream.getPosition();
    const juce::int64 total = stream.getTotalLength();
    char form[4] = {}, kind[4] = {};
    bool isAiff = false;
    if (total >= 12 && stream.read(form, 4) == 4 && isTag(form, "FORM"))
    {
        stream.skipNextBytes(4);
        isAiff = stream.read(kind, 4) == 4 && (isTag(kind, "AIFF") || isTag(kind, "AIFC"));
    }
    stream.setPosition(start);
    if (!isAiff)
        return {};
    return firstDamagedChunk(stream, true,
                             [total](const ChunkHeader& chunk, juce::InputStream& in)
                             {
                                 if (chunk.end > total)
                                     return !isTag(chunk.id, "SSND");
                                 return countsMoreThanItHolds(chunk, in);
                             });
}

} // namespace QBK::Render
