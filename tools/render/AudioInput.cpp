#include "AudioInput.h"

#include "AiffChunkCheck.h"
#include "AudioFormats.h"
#include "PcmSampleWidth.h"
#include "RiffChunkCheck.h"
#include "UsageError.h"

#include <algorithm>

namespace QBK::Render
{

namespace
{
[[noreturn]] void reject(const juce::String& message)
{
    throw UsageError(message.toStdString());
}

void checkReadable(const juce::File& file)
{
    const juce::String& path = file.getFullPathName();
    if (file.isDirectory())
        reject("input is a folder, not an audio file: " + path);
    if (!file.existsAsFile())
        reject("input file not found: " + path);
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
        reject("cannot read input file " + path + ": " + stream.getStatus().getErrorMessage());
    if (const juce::String chunk = overlongRiffChunk(stream); chunk.isNotEmpty())
        reject("damaged WAV file: its \"" + chunk.trimEnd() +
               "\" chunk claims more bytes than the file holds: " + path);
    if (const juce::String chunk = damagedAiffChunk(stream); chunk.isNotEmpty())
        reject("damaged AIFF file: its \"" + chunk.trimEnd() +
               "\" chunk claims more than the file holds: " + path);
}

// The format is told by the content, not the name, so .oga, upper-case and missing extensions
// all work: every registered format looks at the stream in turn.
std::unique_ptr<juce::AudioFormatReader> readerFor(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(file.createInputStream()));
    if (reader == nullptr)
        reject("not an audio file tarvel-render can read (" + juce::String(readableFormats) +
               "): " + file.getFullPathName());
    return reader;
}

// The most samples per channel a file of this size can hold in the reader's format. A damaged
// header may claim billions of samples; the readers then return silence for all of them, and
// the render would run for hours. WAV and AIFF store every sample in full; the codecs cannot pack
// more than 65536 samples into an 8-byte FLAC frame, nor 4096 into a Vorbis packet, which takes
// at least one byte of the page's lacing table.
juce::int64 mostSamplesIn(const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    const juce::String format = reader.getFormatName();
    if (format == juce::WavAudioFormat().getFormatName() ||
        format == juce::AiffAudioFormat().getFormatName())
    {
        const juce::int64 bytesPerSample = (reader.bitsPerSample + 7) / 8;
        return fileBytes / std::max<juce::int64>(1, bytesPerSample * reader.numChannels);
    }
#if JUCE_USE_OGGVORBIS
    if (format == juce::OggVorbisAudioFormat().getFormatName())
        return fileBytes * 4096;
#endif
    return fileBytes * 8192;
}

void checkLayout(const juce::File& file, const juce::AudioFormatReader& reader)
{
    const juce::String& path = file.getFullPathName();
    if (reader.numChannels < 1 ||
        reader.numChannels > static_cast<unsigned>(AudioInput::maxChannels))
        reject(path + " has " + juce::String(reader.numChannels) +
               " channels; only mono and stereo files can be rendered");
    if (reader.sampleRate < AudioInput::minSampleRate ||
        reader.sampleRate > AudioInput::maxSampleRate)
        reject(path + " has a sample rate of " + juce::String(reader.sampleRate, 0) +
               " Hz; the supported rates are 22050 to 384000 Hz");
    // No WAV or AIFF file can hold 2^31 frames or more; JUCE reads such a count as negative and
    // then overruns the caller's buffer when asked for samples past it.
    if (reader.lengthInSamples < 0)
        reject("damaged audio file: its header claims a negative number of samples: " + path);
    if (!hasDecodableSampleWidth(reader))
        reject("damaged audio file: its header claims " +
               juce::String(static_cast<int>(reader.bitsPerSample)) +
               "-bit samples; WAV and AIFF files hold 8, 16, 24 or 32: " + path);
}
} // namespace

AudioInput::~AudioInput() = default;

std::unique_ptr<AudioInput> AudioInput::openFile(const juce::File& file)
{
    checkReadable(file);
    auto reader = readerFor(file);
    checkLayout(file, *reader);

    std::unique_ptr<AudioInput> input(new AudioInput());
    input->channels = static_cast<int>(reader->numChannels);
    input->rate = reader->sampleRate;
    input->length =
        std::clamp<juce::int64>(reader->lengthInSamples, 0, mostSamplesIn(*reader, file.getSize()));
    input->bits = static_cast<int>(reader->bitsPerSample);
    input->floatingPoint = reader->usesFloatingPointData;
    input->displayName = file.getFileName();
    input->sourceFile = file;
    input->reader = std::move(reader);
    return input;
}

std::unique_ptr<AudioInput> AudioInput::fromBuffer(juce::AudioBuffer<float> samples,
                                                   double sampleRate, const juce::String& name)
{
    std::unique_ptr<AudioInput> input(new AudioInput());
    input->channels = samples.getNumChannels();
    input->rate = sampleRate;
    input->length = samples.getNumSamples();
    input->displayName = name;
    input->memory = std::move(samples);
    return input;
}

void AudioInput::read(juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples)
{
    if (reader != nullptr)
    {
        reader->read(&destination, 0, numSamples, start, true, channels > 1);
        return;
    }
    for (int c = 0; c < channels; ++c)
        destination.copyFrom(c, 0, memory, c, static_cast<int>(start), numSamples);
}

} // namespace QBK::Render
