/*
 * Checks saving and restoring state. A fresh instance must write an exact binary chunk: a fixed
 * eight-byte header, the parameter XML, then a zero byte. A round trip must restore every display
 * text and forward only the values that differ from what the engine last received. Partial or odd
 * trees restore what they name. Malformed or extreme chunks must leave every parameter in range
 * and finite. Chunks come from TestState::chunkWithText, optionally with an explicit length, and
 * restore passes them to setStateInformation.
 */
#include "ProcessorFixture.h"
#include "StateChunkText.h"

#include <gtest/gtest.h>
#include <optional>

using namespace TestProcessor;

namespace
{
// IDs are sorted alphabetically, and values are raw rather than normalised: LowFreq 2.0 is its
// default "500 CPS".
const std::string freshXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK>"
                             "<PARAM id=\"EQIn\" value=\"1.0\"/>"
                             "<PARAM id=\"HiBoost\" value=\"0.0\"/>"
                             "<PARAM id=\"HiFreq\" value=\"2.0\"/>"
                             "<PARAM id=\"LowBoost\" value=\"0.0\"/>"
                             "<PARAM id=\"LowFreq\" value=\"2.0\"/>"
                             "<PARAM id=\"MidCut\" value=\"0.0\"/>"
                             "<PARAM id=\"MidFreq\" value=\"5.0\"/>"
                             "<PARAM id=\"Pow\" value=\"0.5\"/>"
                             "</OK>";

using TestState::chunkWithText;

juce::MemoryBlock chunkWithTree(const std::string& body)
{
    // Prefixes the XML declaration so the body becomes a complete document.
    return chunkWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + body);
}

std::vector<juce::String> parameterTexts(QBK::TarvelProcessor& processor)
{
    // Display texts in host order, compared whole to tell whether a restore changed anything.
    std::vector<juce::String> texts;
    for (auto* p : processor.getParameters())
        texts.push_back(p->getCurrentValueAsText());
    return texts;
}

void restore(QBK::TarvelProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
} // namespace

TEST(State, FreshInstanceWritesTheExactChunk)
{
    auto processor = create();
    juce::MemoryBlock chunk;
    processor->getStateInformation(chunk);
    // 8 header bytes, plus 304 bytes of XML, plus one terminating zero give the 313-byte chunk.
    // Index 312 is that terminator.
    ASSERT_EQ(freshXml.size(), 304u);
    ASSERT_EQ(chunk.getSize(), 313u);
    const auto* bytes = static_cast<const unsigned char*>(chunk.getData());
    const unsigned char header[] = {0x56, 0x43, 0x32, 0x21, 0x30, 0x01, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes, header, 8), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 8, 304), freshXml);
    EXPECT_EQ(bytes[312], 0);
}

TEST(State, RoundTripRestoresEveryValueAndForwardsOnlyDifferences)
{
    RecordingDsp* recorder = nullptr;
    auto processor = createRecording(recorder);
    processor->prepareToPlay(44100.0, 64);
    processor->setParameterValue(QBK::TarvelParameters::MidCut, 0.33f);
    processor->setParameterValue(QBK::TarvelParameters::HiFreq, 1.0f);
    processOneBlock(*processor);
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    const auto before = parameterTexts(*processor);

    processor->setParameterValue(QBK::TarvelParameters::MidCut, 0.9f);
    processor->setParameterValue(QBK::TarvelParameters::Pow, 0.1f);
    processOneBlock(*processor);
    // Restore brings back MidCut 0.33 and Pow's default. HiFreq was 1.0 both at save time and
    // afterwards.
    restore(*processor, saved);
    EXPECT_EQ(parameterTexts(*processor), before);

    // Clearing first means only the block after the restore is counted.
    recorder->changes.clear();
    processOneBlock(*processor);
    EXPECT_EQ(recorder->changes, (std::vector<RecordingDsp::Change>{
                                     {0, 0.5f}, {5, 0.33f}})); // HiFreq never moved back
}

TEST(State, RestoreCases)
{
    {
        // A lower-case root is accepted. Parameters the tree does not name keep their values, so
        // MidCut stays "4.00", and LowFreq's raw 4.0 shows as "1000 CPS".
        SCOPED_TRACE("lower-case root, single child: only that parameter changes, order kept");
        auto processor = create();
        processor->setParameterValue(QBK::TarvelParameters::MidCut, 0.4f);
        restore(*processor, chunkWithTree("<ok><PARAM id=\"LowFreq\" value=\"4.0\"/></ok>"));
        EXPECT_EQ(parameter(*processor, "LowFreq").getCurrentValueAsText(), "1000 CPS");
        EXPECT_EQ(parameter(*processor, "MidCut").getCurrentValueAsText(), "4.00");
        juce::MemoryBlock saved;
        processor->getStateInformation(saved);
        const juce::String xml =
            juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize())
                ->toString();
        // The saved XML lists LowFreq before EQIn, unlike freshXml's alphabetical order: the
        // restored tree's child order is kept.
        EXPECT_LT(xml.indexOf("LowFreq"), xml.indexOf("EQIn")) << xml;
    }
    {
        SCOPED_TRACE("missing value resets to default; unknown id survives; values clamped");
        auto processor = create();
        processor->setParameterValue(QBK::TarvelParameters::MidCut, 0.7f);
        restore(*processor,
                chunkWithTree("<OK><PARAM id=\"MidCut\"/><PARAM id=\"Mystery\" value=\"3.0\"/>"
                              "<PARAM id=\"HiFreq\" value=\"12.0\"/>"
                              "<PARAM id=\"HiBoost\" value=\"-1.0\"/></OK>"));
        // A PARAM without a value resets MidCut to its default, 0. HiFreq's raw 12.0 clamps to its
        // top entry and HiBoost's -1.0 to 0.
        EXPECT_EQ(parameter(*processor, "MidCut").getValue(), 0.0f);
        EXPECT_EQ(parameter(*processor, "HiFreq").getCurrentValueAsText(), "5 KCS");
        EXPECT_EQ(parameter(*processor, "HiBoost").getValue(), 0.0f);
        juce::MemoryBlock saved;
        processor->getStateInformation(saved);
        // The unknown Mystery entry is carried into the next saved state.
        EXPECT_TRUE(juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize())
                        ->toString()
                        .contains("Mystery"));
    }
}

TEST(State, RejectedOrHostileChunksChangeNothingAndKeepRanges)
{
    const std::string longText(200000, 'x');
    std::string hugeXml = "<?xml version=\"1.0\"?> <OK>";
    for (int i = 0; i < 20000; ++i)
        hugeXml += "<PARAM id=\"X" + std::to_string(i) + "\" value=\"1\"/>";
    hugeXml += "</OK>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        bool accepted;
    };
    // Rejected cases must leave every text unchanged. Cases marked true are only spared that
    // check, and every case must still pass the range checks. Extreme values (non-numeric, NaN,
    // infinite, 1e308) and a length larger than the data are among the cases marked true.
    std::vector<Case> cases = {
        {"empty", juce::MemoryBlock(), false},
        {"eight bytes", juce::MemoryBlock("\x56\x43\x32\x21\x05\0\0\0", 8), false},
        {"wrong magic", juce::MemoryBlock("ABCD\x05\0\0\0<OK/>", 13), false},
        {"negative length", chunkWithText("<OK/>", -5), false},
        {"zero length", chunkWithText("<OK/>", 0), false},
        {"oversized length",
         chunkWithText("<OK><PARAM id=\"LowBoost\" value=\"0.5\"/></OK>", 1 << 30), true},
        {"truncating length", chunkWithText("<OK><PARAM id=\"LowBoost\" value=\"0.5\"/></OK>", 10),
         false},
        {"not xml", chunkWithText(longText), false},
        {"text not utf-8", chunkWithTree("<OK><PARAM id=\"LowBoost\" value=\"0.5\"/></OK>\xf4"),
         false},
        {"other root", chunkWithTree("<STATE><PARAM id=\"LowBoost\" value=\"0.5\"/></STATE>"),
         false},
        {"huge xml", chunkWithText(hugeXml), true},
        {"non-numeric value", chunkWithTree("<OK><PARAM id=\"LowBoost\" value=\"loud\"/></OK>"),
         true},
        {"nan value",
         chunkWithTree("<OK><PARAM id=\"LowFreq\" value=\"nan\"/><PARAM id=\"LowBoost\" "
                       "value=\"NaN\"/></OK>"),
         true},
        {"infinite values",
         chunkWithTree(
             "<OK><PARAM id=\"MidFreq\" value=\"inf\"/><PARAM id=\"Pow\" value=\"-inf\"/></OK>"),
         true},
        {"enormous value", chunkWithTree("<OK><PARAM id=\"HiFreq\" value=\"1e308\"/></OK>"), true},
    };

    for (const Case& c : cases)
    {
        auto processor = create();
        // Moving LowBoost off its default first lets a restore that touches LowBoost show up in
        // the texts.
        processor->setParameterValue(QBK::TarvelParameters::LowBoost, 0.25f);
        const auto before = parameterTexts(*processor);
        restore(*processor, c.chunk);
        if (!c.accepted)
        {
            EXPECT_EQ(parameterTexts(*processor), before) << c.what;
        }
        for (auto* p : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
            // Converting back to raw units allows a comparison with the parameter's normalisable
            // range.
            const float raw = ranged->convertFrom0to1(ranged->getValue());
            EXPECT_TRUE(ranged->getValue() >= 0.0f && ranged->getValue() <= 1.0f) << c.what;
            EXPECT_TRUE(raw >= ranged->getNormalisableRange().start &&
                        raw <= ranged->getNormalisableRange().end)
                << c.what << " " << ranged->getParameterID();
            // The value tree's stored raw value must also be finite, even after NaN or infinity in
            // the chunk.
            EXPECT_TRUE(std::isfinite(
                processor->valueTreeState.getRawParameterValue(ranged->getParameterID())->load()))
                << c.what;
        }
        juce::MemoryBlock resaved;
        processor->getStateInformation(resaved);
        // More than nine bytes, the header plus the terminator, means the saved chunk still
        // carries XML text after any restore.
        EXPECT_GT(resaved.getSize(), 9u) << c.what;
    }
}
