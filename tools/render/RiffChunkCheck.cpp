#include "RiffChunkCheck.h"

#include <cstring>

namespace QBK::Render
{

namespace
{
bool isTag(const char (&tag)[5], const char* expected)
{
    return std::memcmp(tag, expected, 4) == 0;
}
} // namespace

juce::String overlongRiffChunk(juce::InputStream& stream)
{
    const juce::int64 start = stream.getPosition();
    const juce::int64 total = stream.getTotalLength();
    juce::String found;
    char riff[5] = {}, wave[5] = {};
    if (total >= 12 && stream.read(riff, 4) == 4 && (isTag(riff, "RIFF") || isTag(riff, "RF64")))
    {
        stream.skipNextBytes(4);
        if (stream.read(wave, 4) == 4 && isTag(wave, "WAVE"))
        {
            juce::int64 position = start + 12;
            while (position + 8 <= total && found.isEmpty())
            {
                char id[5] = {};
                stream.setPosition(position);
                if (stream.read(id, 4) != 4)
                    break;
                const auto length = static_cast<juce::uint32>(stream.readInt());
                const juce::int64 end = position + 8 + length;
                if (end > total && !isTag(id, "data"))
                    found = juce::String(id, 4);
                position = end + (length & 1);
            }
        }
    }
    stream.setPosition(start);
    return found;
}

} // namespace QBK::Render
