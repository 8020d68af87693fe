#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>
#include <vector>

namespace QBK::Render
{

// The rendered file. Samples go to a hidden temporary file beside the target, which replaces
// the target only in commit(): an interrupted or failed render never leaves a truncated file
// and never touches an existing one.
class AudioOutput
{
public:
    // Checks the target before anything is rendered: a known extension (.wav, .aif, .aiff,
    // .flac), an existing folder, not a folder itself and not the input file. Throws UsageError.
    static void checkTarget(const juce::File& target, const juce::File& input);

    // The bit depth to write: the one asked for when the format holds it, else the input's
    // (floating point input as 32-bit float where the format allows, 24 bits where not).
    // Throws UsageError when the format cannot hold the requested depth.
    static int chooseBits(const juce::File& target, std::optional<int> requested, int inputBits,
                          bool inputIsFloat);

    // Opens the temporary file. Throws UsageError when the folder cannot be written.
    AudioOutput(const juce::File& target, double sampleRate, int numChannels, int bits);
    ~AudioOutput();

    // Throws std::runtime_error when the disk refuses the samples.
    void write(const juce::AudioBuffer<float>& samples, int numSamples);

    // Finishes the file and moves it into place. Throws std::runtime_error on failure.
    void commit();

    const juce::File& temporaryFile() const { return temporary->getFile(); }

private:
    bool writeFixedPoint(const juce::AudioBuffer<float>& samples, int numSamples);

    juce::File targetFile;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::vector<std::vector<int>> fixedPoint;
};

} // namespace QBK::Render
