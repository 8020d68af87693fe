// What the renderer makes of input files: the format told by the content, the header of the
// float WAVs it writes, and damaged files that must neither crash it nor keep it busy for long.
#include "AudioInput.h"
#include "FloatWavHeader.h"
#include "RenderHarness.h"

#include <cstring>

using namespace RenderTest;

namespace
{

struct NamedInput
{
    // Which extension matters here, because writeAudio picks the writer from it.
    const char* writtenAs; // the extension picks the format the file is written in
    // The name the renderer sees: uppercase, missing, or belonging to another format.
    const char* renamedTo;

    friend void PrintTo(const NamedInput& c, std::ostream* os)
    {
        *os << c.writtenAs << " named " << c.renamedTo;
    }
};

class RenderReadsByContent : public ::testing::TestWithParam<NamedInput>
{
};

// Zero difference is expected, so with this setting the rendered file must hold exactly the
// samples read back from the written file. Decoding happens before the rename, so a lossy format
// is compared with its own decoding.
TEST_P(RenderReadsByContent, whateverTheName)
{
    const NamedInput& c = GetParam();
    ScratchFolder scratch;
    const double rate = 48000.0;
    const juce::File written = scratch.file(c.writtenAs), in = scratch.file(c.renamedTo),
                     out = scratch.file("out.wav");
    writeAudio(written, testMusic(2, 12000, rate), rate, 16);
    const Audio decoded = readAudio(written);
    ASSERT_TRUE(written.moveFileTo(in));

    const auto run = runRenderer({"--set", "Pow=Off", in.getFullPathName(), out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(largestDifference(readAudio(out).samples, decoded.samples), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Names, RenderReadsByContent,
                         ::testing::Values(NamedInput{"a.ogg", "complete.oga"},
                                           NamedInput{"a.flac", "LOUD.FLAC"},
                                           NamedInput{"a.wav", "no-extension"},
                                           NamedInput{"a.aiff", "misnamed.wav"},
                                           NamedInput{"a.wav", "misnamed.ogg"}));

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

// Little-endian read: bytes 01 02 03 04 at `at` give 0x04030201.
uint32_t little32(const juce::MemoryBlock& b, size_t at)
{
    const auto* p = static_cast<const unsigned char*>(b.getData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string tag(const juce::MemoryBlock& b, size_t at)
{
    return std::string(static_cast<const char*>(b.getData()) + at, 4);
}

// Walks the RIFF chunks: name -> (offset of the body, size).
std::map<std::string, std::pair<size_t, uint32_t>> chunksOf(const juce::MemoryBlock& b)
{
    std::map<std::string, std::pair<size_t, uint32_t>> chunks;
    // Starts after "RIFF", the file size and "WAVE", and steps over each 8-byte chunk header and
    // body, plus one pad byte when the size is odd (a size of 5 moves 14 bytes on). It stops when
    // fewer than 8 bytes are left; a repeated name keeps the last one.
    for (size_t at = 12; at + 8 <= b.getSize();)
    {
        const uint32_t size = little32(b, at + 4);
        chunks[tag(b, at)] = {at + 8, size};
        at += 8 + size + (size & 1);
    }
    return chunks;
}

TEST(RenderOutput, FloatWavHasTheFullFormatChunkAndAFactChunk)
{
    ScratchFolder scratch;
    const double rate = 44100.0;
    const auto music = testMusic(1, 5001, rate);
    for (const int channels : {1, 2})
    {
        const juce::File in = scratch.file("in.flac"), out = scratch.file("out.wav");
        juce::AudioBuffer<float> input(channels, music.getNumSamples());
        for (int c = 0; c < channels; ++c)
            input.copyFrom(c, 0, music, 0, 0, music.getNumSamples());
        // 24-bit FLAC in and 32 bits out, so the float header is what gets written.
        writeAudio(in, input, rate, 24);
        const auto run = runRenderer({"--bits", "32", in.getFullPathName(), out.getFullPathName()});
        ASSERT_EQ(run.exitCode, 0) << run.output;

        const auto bytes = bytesOf(out);
        ASSERT_EQ(tag(bytes, 0), "RIFF");
        // The RIFF size counts everything after its own 8-byte header.
        EXPECT_EQ(little32(bytes, 4), bytes.getSize() - 8);
        const auto chunks = chunksOf(bytes);
        ASSERT_EQ(chunks.count("fmt "), 1u);
        ASSERT_EQ(chunks.count("fact"), 1u);
        ASSERT_EQ(chunks.count("data"), 1u);
        const auto [format, formatSize] = chunks.at("fmt ");
        // Eighteen bytes is the 16-byte basic format plus the two-byte extension size; the mask
        // keeps two-byte fields out of the four bytes read.
        EXPECT_EQ(formatSize, 18u);
        EXPECT_EQ(little32(bytes, format) & 0xffff, 3u) << "IEEE float";
        EXPECT_EQ(little32(bytes, format + 16) & 0xffff, 0u) << "no extension";
        // The fact chunk counts frames per channel, so it is 5001 for mono and stereo alike.
        EXPECT_EQ(little32(bytes, chunks.at("fact").first), 5001u);
        // Four bytes per float sample: 20004 bytes for mono, 40008 for stereo.
        EXPECT_EQ(chunks.at("data").second, 5001u * 4u * static_cast<uint32_t>(channels));

        const Audio written = readAudio(out);
        EXPECT_TRUE(written.isFloat);
        EXPECT_EQ(written.samples.getNumChannels(), channels);
        EXPECT_EQ(written.samples.getNumSamples(), 5001);
    }
}

TEST(RenderOutput, FloatHeaderLeavesOtherFilesAlone)
{
    ScratchFolder scratch;
    const juce::File pcm = scratch.file("pcm.wav"), text = scratch.file("text.wav");
    writeAudio(pcm, testMusic(2, 1000, 48000.0), 48000.0, 24);
    // 260 bytes of text under a ".wav" name, which no audio header matches.
    text.replaceWithText(juce::String::repeatedString("not a header ", 20));
    for (const auto& file : {pcm, text})
    {
        const auto before = bytesOf(file);
        // A file that is not a float WAV is refused, and its bytes must stay exactly as they were.
        EXPECT_FALSE(QBK::Render::completeFloatWavHeader(file)) << file.getFileName();
        EXPECT_EQ(bytesOf(file), before) << file.getFileName();
    }
}

// A file damaged on its way: cut short, overwritten in places, or with a header that claims far
// more samples than the file holds.
struct Damage
{
    const char* name;
    const char* file;
    // Edits the generated file's bytes in place before they are saved as the damaged input.
    std::function<void(juce::MemoryBlock&)> apply;

    friend void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }
};

void cutTo(juce::MemoryBlock& b, size_t size)
{
    // Only ever shortens: a size beyond the block leaves it whole.
    b.setSize(std::min(size, b.getSize()));
}

void scramble(juce::MemoryBlock& b, size_t from, size_t every)
{
    // XORs every `every`th byte from `from` onward with the top byte of a linear congruential
    // sequence seeded with 12345, so each run damages the same bytes the same way. For example,
    // (8, 3) keeps the first eight bytes, the container's name and size, intact.
    auto* p = static_cast<unsigned char*>(b.getData());
    uint32_t seed = 12345u;
    for (size_t at = from; at < b.getSize(); at += every)
    {
        seed = seed * 1664525u + 1013904223u;
        p[at] ^= static_cast<unsigned char>(seed >> 24);
    }
}

// The size field of the first chunk called `name`, whatever the byte order.
void claim(juce::MemoryBlock& b, const char* name, uint32_t size, bool bigEndian)
{
    auto* p = static_cast<unsigned char*>(b.getData());
    // Searches byte by byte, so the first four matching bytes anywhere in the file are taken.
    // Little-endian stores byte i as size >> 8i, big-endian in reverse: 0xfffffff0 becomes f0 ff
    // ff ff or ff ff ff f0.
    for (size_t at = 0; at + 8 <= b.getSize(); ++at)
        if (std::memcmp(p + at, name, 4) == 0)
        {
            for (size_t i = 0; i < 4; ++i)
                p[at + 4 + i] = static_cast<unsigned char>(size >> (8 * (bigEndian ? 3 - i : i)));
            return;
        }
    // FAIL() returns only from this helper; the calling test goes on with the bytes unchanged.
    FAIL() << "no chunk " << name;
}

// Markers and comments that fit their chunks, as recorders write them, still render.
TEST(RenderReads, AiffWithAMarkerAndAComment)
{
    ScratchFolder scratch;
    // The input is a file kept in the source tree's fuzz corpus, so only the output goes to the
    // scratch folder.
    const juce::File in =
        juce::File(TARVEL_SOURCE_DIR)
            .getChildFile("fuzz/corpus/audio-file/aiff-with-marker-and-comment.aiff");
    const auto run = runRenderer({in.getFullPathName(), scratch.file("out.wav").getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readAudio(scratch.file("out.wav")).samples.getNumSamples(), 480);
}

class RenderSurvives : public ::testing::TestWithParam<Damage>
{
};

// Refused with a message, or rendered, in bounded time; never a crash, and never more samples
// than the file holds.
TEST_P(RenderSurvives, damagedInput)
{
    const Damage& d = GetParam();
    ScratchFolder scratch;
    const double rate = 44100.0;
    const int length = 44100;
    const juce::File original = scratch.file(d.file);
    writeAudio(original, testMusic(2, length, rate), rate, 16);
    auto bytes = bytesOf(original);
    d.apply(bytes);
    const juce::File in = scratch.file("damaged"), out = scratch.file("out.wav");
    ASSERT_TRUE(in.replaceWithData(bytes.getData(), bytes.getSize()));

    const auto run = runRenderer({in.getFullPathName(), out.getFullPathName()});
    // Exit status 2 is the refusal; any other status, including one from a crash or a run that
    // could not start (-1), fails the test.
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 2) << run.exitCode << ": " << run.output;
    if (run.exitCode == 0)
    {
        const Audio written = readAudio(out);
        // 16-bit stereo: four bytes per sample frame; the codecs compress, so less still.
        EXPECT_LE(written.samples.getNumSamples(), std::max<int>(length, int(bytes.getSize() / 4)));
    }
}

// WAV sizes are little-endian and AIFF sizes big-endian, hence the byte order passed to claim.
INSTANTIATE_TEST_SUITE_P(
    Files, RenderSurvives,
    ::testing::Values(Damage{"WavHeaderCut", "a.wav", [](auto& b) { cutTo(b, 30); }},
                      Damage{"WavHalf", "a.wav", [](auto& b) { cutTo(b, b.getSize() / 2); }},
                      Damage{"WavClaimsFourGigabytes", "a.wav",
                             [](auto& b) { claim(b, "data", 0xfffffff0u, false); }},
                      Damage{"WavClaimsFourGigabytesCut", "a.wav",
                             [](auto& b)
                             {
                                 // The claim comes first, while the chunk header is still there to
                                 // be found; then the cut leaves far fewer bytes than claimed.
                                 claim(b, "data", 0xfffffff0u, false);
                                 cutTo(b, 4000);
                             }},
                      Damage{"AiffClaimsFourGigabytes", "a.aiff",
                             [](auto& b) { claim(b, "SSND", 0xfffffff0u, true); }},
                      Damage{"AiffHeaderScrambled", "a.aiff", [](auto& b) { scramble(b, 8, 3); }},
                      Damage{"FlacHeaderCut", "a.flac", [](auto& b) { cutTo(b, 40); }},
                      Damage{"FlacHalf", "a.flac", [](auto& b) { cutTo(b, b.getSize() / 2); }},
                      Damage{"FlacScrambled", "a.flac", [](auto& b) { scramble(b, 60, 37); }},
                      Damage{"OggHalf", "a.ogg", [](auto& b) { cutTo(b, b.getSize() / 2); }},
                      Damage{"OggScrambled", "a.ogg", [](auto& b) { scramble(b, 100, 41); }}));

} // namespace
