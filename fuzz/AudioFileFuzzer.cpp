// Audio files from anywhere: whatever bytes the renderer is given as IN, JUCE's readers (WAV,
// AIFF, FLAC, Ogg Vorbis) must open them or refuse them without a crash or a memory error, and
// reading the samples a header claims must stay within what the bytes can hold. As in the
// renderer, a WAV or AIFF whose metadata claims more than the file holds never reaches JUCE, and
// samples of a width the format cannot decode are never read.
#include "AiffChunkCheck.h"
#include "PcmSampleWidth.h"
#include "RiffChunkCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

namespace
{

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager* manager = []
    {
        auto* m = new juce::AudioFormatManager();
        m->registerBasicFormats();
        return m;
    }();
    return *manager;
}

// Reads the start, a stretch past the end of the bytes and the last samples the header claims,
// as the renderer's block reads and a seek to the end would.
void readSome(juce::AudioFormatReader& reader)
{
    const int channels = static_cast<int>(juce::jlimit(1u, 8u, reader.numChannels));
    juce::AudioBuffer<float> buffer(channels, 4096);
    const juce::int64 starts[] = {0, 4096,
                                  juce::jmax<juce::int64>(0, reader.lengthInSamples - 100)};
    for (const juce::int64 start : starts)
        reader.read(&buffer, 0, buffer.getNumSamples(), start, true, channels > 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    if (juce::MemoryInputStream check(data, size, false);
        QBK::Render::overlongRiffChunk(check).isNotEmpty() ||
        QBK::Render::damagedAiffChunk(check).isNotEmpty())
        return 0;
    for (auto* format : formats())
    {
        auto* stream = new juce::MemoryInputStream(data, size, false);
        std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(stream, true));
        if (reader == nullptr)
            continue;
        // The renderer refuses more than two channels, a negative length and sample widths the
        // format cannot decode before it reads; any header must only open.
        if (reader->numChannels > 0 && reader->numChannels <= 8 && reader->sampleRate > 0.0 &&
            reader->lengthInSamples >= 0 && QBK::Render::hasDecodableSampleWidth(*reader))
            readSome(*reader);
    }
    return 0;
}
