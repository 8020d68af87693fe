#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace QBK::Render
{

// The audio to render: a file read block by block, or a signal already in memory.
class AudioInput
{
public:
    static constexpr double minSampleRate = 22050.0;
    static constexpr double maxSampleRate = 384000.0;
    static constexpr int maxChannels = 2;

    // Opens a WAV, AIFF, FLAC or Ogg Vorbis file, whatever its name. Throws UsageError when the
    // file is missing or unreadable, is not audio, has more than two channels or an unsupported
    // sample rate. The length is never more than the file's size can hold, whatever its header
    // claims.
    static std::unique_ptr<AudioInput> openFile(const juce::File& file);

    // Wraps a signal held in memory (the generated test signal, the response sweep); its
    // samples count as floating point.
    static std::unique_ptr<AudioInput> fromBuffer(juce::AudioBuffer<float> samples,
                                                  double sampleRate, const juce::String& name);

    ~AudioInput();

    int numChannels() const { return channels; }
    double sampleRate() const { return rate; }
    juce::int64 lengthInSamples() const { return length; }
    int bitsPerSample() const { return bits; }
    bool isFloatingPoint() const { return floatingPoint; }
    const juce::String& name() const { return displayName; }
    const juce::File& file() const { return sourceFile; }

    // Reads numSamples samples from position start into the start of destination.
    void read(juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples);

private:
    AudioInput() = default;

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> memory;
    int channels = 0;
    double rate = 0.0;
    juce::int64 length = 0;
    int bits = 32;
    bool floatingPoint = true;
    juce::String displayName;
    juce::File sourceFile;
};

} // namespace QBK::Render
