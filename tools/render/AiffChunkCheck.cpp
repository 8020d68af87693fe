#include "AiffChunkCheck.h"

#include <cstring>

namespace QBK::Render
{

namespace
{
bool isTag(const char (&tag)[5], const char* expected)
{
    return std::memcmp(tag, expected, 4) == 0;
}

// The chunk's id as text, or its bytes in hex when they are not printable.
juce::String nameOf(const char (&id)[5])
{
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7e)
            return "0x" + juce::String::toHexString(id, 4, 0).toUpperCase();
    return juce::String(id, 4);
}

// A marker holds at least an id, a position and an empty even-padded name (8 bytes); a comment
// at least a time stamp, a marker id and an empty text's length (8 bytes).
constexpr juce::int64 smallestEntry = 8;
} // namespace

juce::String damagedAiffChunk(juce::InputStream& stream)
{
    const juce::int64 start = stream.getPosition();
    const juce::int64 total = stream.getTotalLength();
    juce::String found;
    char form[5] = {}, kind[5] = {};
    if (total >= 12 && stream.read(form, 4) == 4 && isTag(form, "FORM"))
    {
        stream.skipNextBytes(4);
        if (stream.read(kind, 4) == 4 && (isTag(kind, "AIFF") || isTag(kind, "AIFC")))
        {
            juce::int64 position = start + 12;
            while (position + 8 <= total && found.isEmpty())
            {
                char id[5] = {};
                stream.setPosition(position);
                if (stream.read(id, 4) != 4)
                    break;
                const auto length = static_cast<juce::uint32>(stream.readIntBigEndian());
                const juce::int64 end = position + 8 + length;
                const bool counted = isTag(id, "MARK") || isTag(id, "COMT");
                if (end > total && !isTag(id, "SSND"))
                    found = nameOf(id);
                else if (counted &&
                         (length < 2 || 2 + static_cast<juce::uint16>(stream.readShortBigEndian()) *
                                                    smallestEntry >
                                            static_cast<juce::int64>(length)))
                    found = nameOf(id);
                position = end + (length & 1);
            }
        }
    }
    stream.setPosition(start);
    return found;
}

} // namespace QBK::Render
