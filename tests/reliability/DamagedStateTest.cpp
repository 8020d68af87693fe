// A damaged project file must not make the processor read past its data: JUCE's XML reader
// trusts its text to be valid UTF-8 and reads past the end of a multi-byte sequence cut short,
// so the processor checks the chunk's text first and ignores it when it is not UTF-8, as it
// ignores any other text that is not XML (found by the state fuzzer; fails under ASan without
// the check).
#include "PluginEntry.h"

#include <gtest/gtest.h>
#include <string>

namespace Reliability
{
namespace
{

juce::MemoryBlock chunkWithText(const std::string& text)
{
    juce::MemoryBlock chunk;
    const auto magic = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(0x21324356));
    const auto length = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(text.size()));
    chunk.append(&magic, 4);
    chunk.append(&length, 4);
    chunk.append(text.data(), text.size());
    chunk.append("\0", 1);
    return chunk;
}

TEST(DamagedState, ChunkWhoseTextIsNotUtf8IsIgnoredWithoutReadingPastIt)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const std::string damagedTexts[] = {
        declaration + "<OK>\xff",
        declaration + "<OK><PARAM id=\"Pow\" value=\"0.25\"/></OK>\xf4",
        declaration +
            "<OK><PARAM id=\"Pow\" value=\"0.25\"/><PARAM id=\"x\" value=\"\xe2\x82\"/></OK>",
    };
    for (const auto& text : damagedTexts)
    {
        SCOPED_TRACE(text);
        auto processor = createPlugin();
        auto* level = processor->getParameters()[7];
        level->setValueNotifyingHost(0.75f);
        const auto chunk = chunkWithText(text);
        processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(level->getValue(), 0.75f) << "a damaged chunk changed the level";
    }
}

} // namespace
} // namespace Reliability
