#pragma once

// Helpers for driving the tarvel-render binary and checking what it writes.
#include "TarvelProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace RenderTest
{

struct RunResult
{
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// The command that starts tarvel-render. A cross build's tests run under an emulator, and start
// the renderer through the same one: the system would not run the other machine's program.
inline juce::StringArray rendererCommand()
{
    auto command = juce::StringArray::fromTokens(TARVEL_RENDER_LAUNCHER, false);
    command.removeEmptyStrings();
    command.add(TARVEL_RENDER_BINARY);
    return command;
}

// Runs tarvel-render with the arguments and waits for it.
inline RunResult runRenderer(const std::vector<juce::String>& arguments)
{
    juce::StringArray command = rendererCommand();
    for (const auto& argument : arguments)
        command.add(argument);
    juce::ChildProcess process;
    if (!process.start(command))
        return {};
    RunResult result;
    result.output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish(120000);
    result.exitCode = static_cast<int>(process.getExitCode());
    return result;
}

// A fresh folder for one test, removed afterwards.
class ScratchFolder
{
public:
    // CTest runs the tests as parallel processes; the process id keeps their folders apart.
    ScratchFolder()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("tarvel-render-test-" + juce::String(getpid()), ""))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }
    const juce::File& path() const { return folder; }

    // Every name in the folder, hidden files included.
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& entry :
             folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            result.add(entry.getFileName());
        result.sort(false);
        return result;
    }

private:
    juce::File folder;
};

// Deterministic noise with a few tones, at moderate level, so that every section acts.
inline juce::AudioBuffer<float> testMusic(int channels, int length, double sampleRate,
                                          unsigned seed = 7u)
{
    juce::AudioBuffer<float> buffer(channels, length);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < length; ++n)
        {
            seed = seed * 1664525u + 1013904223u;
            const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            const double t = n / sampleRate;
            const double tones = std::sin(2.0 * M_PI * 110.0 * t) +
                                 0.5 * std::sin(2.0 * M_PI * (1870.0 + 300.0 * c) * t);
            buffer.setSample(c, n, static_cast<float>(0.2 * noise + 0.25 * tones));
        }
    return buffer;
}

inline std::unique_ptr<juce::AudioFormat> formatFor(const juce::File& file)
{
    if (file.hasFileExtension("wav"))
        return std::make_unique<juce::WavAudioFormat>();
    if (file.hasFileExtension("aif;aiff"))
        return std::make_unique<juce::AiffAudioFormat>();
    if (file.hasFileExtension("flac"))
        return std::make_unique<juce::FlacAudioFormat>();
    return std::make_unique<juce::OggVorbisAudioFormat>();
}

inline void writeAudio(const juce::File& file, const juce::AudioBuffer<float>& samples,
                       double sampleRate, int bits)
{
    file.deleteFile();
    auto format = formatFor(file);
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    const int quality = file.hasFileExtension("ogg") ? 8 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned>(samples.getNumChannels()), bits, {},
        quality));
    ASSERT_NE(writer, nullptr) << file.getFullPathName();
    static_cast<void>(stream.release()); // the writer deletes it
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples()));
}

struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bits = 0;
    bool isFloat = false;
};

inline Audio readAudio(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    Audio audio;
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return audio;
    }
    audio.samples.setSize(static_cast<int>(reader->numChannels),
                          static_cast<int>(reader->lengthInSamples));
    reader->read(&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true);
    audio.sampleRate = reader->sampleRate;
    audio.bits = static_cast<int>(reader->bitsPerSample);
    audio.isFloat = reader->usesFloatingPointData;
    return audio;
}

inline float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    EXPECT_EQ(a.getNumChannels(), b.getNumChannels());
    EXPECT_EQ(a.getNumSamples(), b.getNumSamples());
    float largest = 0.0f;
    for (int c = 0; c < std::min(a.getNumChannels(), b.getNumChannels()); ++c)
        for (int n = 0; n < std::min(a.getNumSamples(), b.getNumSamples()); ++n)
            largest = std::max(largest, std::fabs(a.getSample(c, n) - b.getSample(c, n)));
    return largest;
}

} // namespace RenderTest
