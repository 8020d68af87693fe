#include "AudioOutput.h"

#include "AudioFormats.h"
#include "FloatWavHeader.h"
#include "OutputFiles.h"
#include "UsageError.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace QBK::Render
{

namespace
{
constexpr int flacQualityIndex = 5; // libFLAC's usual compression level

[[noreturn]] void reject(const juce::String& message)
{
    throw UsageError(message.toStdString());
}

std::unique_ptr<juce::AudioFormat> formatFor(const juce::File& target)
{
    if (target.hasFileExtension("wav"))
        return std::make_unique<juce::WavAudioFormat>();
    if (target.hasFileExtension("aif;aiff"))
        return std::make_unique<juce::AiffAudioFormat>();
    if (target.hasFileExtension("flac"))
        return std::make_unique<juce::FlacAudioFormat>();
    reject("cannot write " + target.getFullPathName() + ": the output name must end in " +
           writableNames);
}

juce::String formatName(const juce::File& target)
{
    if (target.hasFileExtension("aif;aiff"))
        return "AIFF";
    return target.getFileExtension().substring(1).toUpperCase();
}

bool sameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(a.getFullPathName().toStdString(),
                                       b.getFullPathName().toStdString(), error);
}

juce::String depthsText(const juce::Array<int>& depths)
{
    juce::StringArray texts;
    for (int depth : depths)
        if (depth >= 16)
            texts.add(juce::String(depth));
    return texts.joinIntoString(" or ");
}
} // namespace

void AudioOutput::checkTarget(const juce::File& target, const juce::File& input)
{
    formatFor(target);
    checkOutputLocation(target);
    if (input != juce::File() && sameFile(target, input))
        reject("the output would overwrite the input: " + target.getFullPathName());
}

int AudioOutput::chooseBits(const juce::File& target, std::optional<int> requested, int inputBits,
                            bool inputIsFloat)
{
    const auto format = formatFor(target);
    const juce::Array<int> depths = format->getPossibleBitDepths();
    if (requested)
    {
        if (!depths.contains(*requested))
            reject(formatName(target) + " files hold " + depthsText(depths) + " bits, not --bits " +
                   juce::String(*requested) +
                   (*requested == 32 ? " (floating point needs a .wav output)" : ""));
        return *requested;
    }
    const int wanted = inputIsFloat || inputBits > 24 ? 32 : (inputBits > 16 ? 24 : 16);
    return depths.contains(wanted) ? wanted : 24;
}

AudioOutput::AudioOutput(const juce::File& target, double sampleRate, int numChannels, int bits)
    : targetFile(target),
      temporary(std::make_unique<juce::TemporaryFile>(target, juce::TemporaryFile::useHiddenFile))
{
    const auto format = formatFor(target);
    auto stream = std::make_unique<juce::FileOutputStream>(temporary->getFile());
    if (stream->failedToOpen())
        reject("cannot write in " + target.getParentDirectory().getFullPathName() + ": " +
               stream->getStatus().getErrorMessage());

    const int quality = target.hasFileExtension("flac") ? flacQualityIndex : 0;
    writer.reset(format->createWriterFor(stream.get(), sampleRate,
                                         static_cast<unsigned>(numChannels), bits, {}, quality));
    if (writer == nullptr)
        throw std::runtime_error(
            ("cannot create a " + formatName(target) + " writer for " + target.getFullPathName())
                .toStdString());
    static_cast<void>(stream.release()); // the writer owns it now
}

// The writer goes first (members are destroyed in reverse order), then the temporary file
// deletes itself unless commit() has moved it into place.
AudioOutput::~AudioOutput() = default;

void AudioOutput::write(const juce::AudioBuffer<float>& samples, int numSamples)
{
    const bool written = writer->isFloatingPoint()
                             ? writer->writeFromAudioSampleBuffer(samples, 0, numSamples)
                             : writeFixedPoint(samples, numSamples);
    if (!written)
        throw std::runtime_error(
            ("writing " + temporary->getFile().getFullPathName() + " failed").toStdString());
}

// JUCE's own conversion scales by 2^31 - 1 and then drops the low bits, which truncates: a
// 16-bit file read and written back loses a step on every loud positive sample. Rounding to
// the output's own step, scaled by 2^(bits - 1) like the readers, keeps such files unchanged.
bool AudioOutput::writeFixedPoint(const juce::AudioBuffer<float>& samples, int numSamples)
{
    const int bits = static_cast<int>(writer->getBitsPerSample());
    const double fullScale = std::ldexp(1.0, bits - 1);
    const int channels = samples.getNumChannels();
    fixedPoint.resize(static_cast<size_t>(channels));
    std::vector<const int*> pointers;
    for (int c = 0; c < channels; ++c)
    {
        auto& target = fixedPoint[static_cast<size_t>(c)];
        target.resize(static_cast<size_t>(numSamples));
        const float* source = samples.getReadPointer(c);
        for (int n = 0; n < numSamples; ++n)
        {
            // Clamped first, then rounded half away from zero by truncation: a call to round()
            // for every sample would cost as much as the rest of the writing.
            const double scaled = std::clamp(source[n] * fullScale, -fullScale, fullScale - 1.0);
            const int step = static_cast<int>(scaled + std::copysign(0.5, scaled));
            // The writers take samples left-justified in 32 bits.
            target[static_cast<size_t>(n)] = step * (1 << (32 - bits));
        }
        pointers.push_back(target.data());
    }
    pointers.push_back(nullptr);
    return writer->write(pointers.data(), numSamples);
}

void AudioOutput::commit()
{
    const bool floatWav = writer->isFloatingPoint() && targetFile.hasFileExtension("wav");
    writer.reset(); // completes the header
    if (floatWav)
        completeFloatWavHeader(temporary->getFile());
    if (!temporary->overwriteTargetFileWithTemporary())
        throw std::runtime_error(
            ("cannot move the finished file to " + targetFile.getFullPathName()).toStdString());
}

} // namespace QBK::Render
