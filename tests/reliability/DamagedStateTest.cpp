// A damaged project file must not make the processor read past its data: JUCE's XML reader
// trusts its text to be valid UTF-8 and reads past the end of a multi-byte sequence cut short,
// so the processor checks the chunk's text first and ignores it when it is not UTF-8, as it
// ignores any other text that is not XML (found by the state fuzzer; fails under ASan without
// the check).
#include "PluginEntry.h"
#include "StateChunkText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Reliability
{
namespace
{

using TestState::chunkWithText;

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

// XML forbids an attribute given twice, but JUCE's reader keeps both and the state tree then
// holds two "value" properties: the parameter takes the first, the next save writes the second.
// A host that saves the project after restoring such a chunk reopens it with another sound than
// the user heard. The state fuzzer found it. Whatever a chunk holds, the chunk saved afterwards
// must restore the values the parameters hold.
TEST(DamagedState, ChunkWithARepeatedAttributeSavesTheValuesItRestored)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK><PARAM id=\"HiBoost\" "
                             "value=\"0.27\" value=\"0.5\"/></OK>";
    auto restored = createPlugin();
    const auto chunk = chunkWithText(text);
    restored->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));

    juce::MemoryBlock saved;
    restored->getStateInformation(saved);
    auto reopened = createPlugin();
    reopened->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    for (int i = 0; i < restored->getParameters().size(); ++i)
        EXPECT_EQ(reopened->getParameters()[i]->getValue(),
                  restored->getParameters()[i]->getValue())
            << restored->getParameters()[i]->getName(16);
}

juce::MemoryBlock loadSeed(const char* name)
{
    juce::MemoryBlock data;
    juce::File(TARVEL_SOURCE_DIR)
        .getChildFile("fuzz/corpus/state")
        .getChildFile(name)
        .loadFileAsData(data);
    return data;
}

// About a mebibyte of markup in the shapes that defeat a naive reader: elements left open around
// processing instructions, deep nesting, comments and sections cut short.
std::vector<std::string> hostileTexts()
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    std::string interleaved = declaration + "<OK>", deep = declaration, mixed = declaration;
    while (interleaved.size() < (1u << 20))
        interleaved += "<PARAM id=\"Pow\" value=\"0<?xml version=\"1.0\"?>\"/><A><?pi x?>";
    while (deep.size() < (1u << 20))
        deep += "<OK><PARAM>";
    while (mixed.size() < (1u << 20))
        mixed += "<OK a=\"1\"><!-- <![CDATA[ <?x";
    return {interleaved, deep, mixed, interleaved + "</OK>"};
}

// A project with one damaged chunk must open: the host calls setStateInformation on its main
// thread, and a reader that never returns freezes it for good (a damaged chunk found by the
// state fuzzer made JUCE's XML reader loop for ever). Such chunks are ignored, promptly.
TEST(DamagedState, MarkupThatHangsANaiveReaderIsIgnored)
{
    std::vector<juce::MemoryBlock> chunks{loadSeed("processing-instruction-in-open-element")};
    ASSERT_GT(chunks.front().getSize(), 8u);
    for (const auto& text : hostileTexts())
        chunks.push_back(chunkWithText(text));

    for (const auto& chunk : chunks)
    {
        auto processor = createPlugin();
        auto* level = processor->getParameters()[7];
        level->setValueNotifyingHost(0.75f);
        processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(level->getValue(), 0.75f) << chunk.toString().substring(0, 80);
    }
}

} // namespace
} // namespace Reliability
