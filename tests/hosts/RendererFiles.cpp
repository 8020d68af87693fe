/*
 * Handles the file and process side of the host tests. writeFloatWav stores a buffer as a 32-bit
 * float WAV, and readWav reads a WAV back into a float buffer. runToEnd runs a command line and
 * returns an empty string on success, or text describing the failure.
 */
#include "RendererFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace HostTest
{

bool writeFloatWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The file's output stream writes after any content already in the file, so a leftover file
    // has to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), sampleRate,
                            (unsigned)audio.getNumChannels(), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio((int)reader->numChannels, (int)reader->lengthInSamples);
    // Every channel the file holds is read, from sample 0 to the reader's length.
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

std::string runToEnd(const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    if (!process.start(arguments))
        return "could not start " + arguments[0].toStdString();
    // Output is collected before the exit code is checked, so a failed run's message can include
    // it.
    const auto output = process.readAllProcessOutput();
    // The limit is two minutes; a run that is still going is reported as timed out instead of
    // being read as a failure.
    if (!process.waitForProcessToFinish(120000))
        return "timed out: " + arguments.joinIntoString(" ").toStdString();
    if (process.getExitCode() != 0)
        return arguments.joinIntoString(" ").toStdString() + " failed:\n" + output.toStdString();
    return {};
}

} // namespace HostTest
