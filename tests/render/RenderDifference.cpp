// tarvel-render-difference REFERENCE OTHER [LIMIT_DB]
// Compares two renders of the same input and settings (for example one made by each machine's
// tarvel-render) and prints how far apart they are, relative to the reference: the largest
// sample difference against the reference's peak, and the difference's RMS against the
// reference's RMS, in dB. Exit status 0 when both are at or below LIMIT_DB (default -100), 1
// when not, 2 when the files cannot be compared (unreadable, other length, rate or channels).
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

struct Render
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

bool read(const char* path, Render& render)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(juce::File::getCurrentWorkingDirectory().getChildFile(path)));
    if (reader == nullptr || reader->lengthInSamples > (1 << 28))
    {
        std::fprintf(stderr, "tarvel-render-difference: cannot read %s\n", path);
        return false;
    }
    render.samples.setSize(static_cast<int>(reader->numChannels),
                           static_cast<int>(reader->lengthInSamples));
    render.sampleRate = reader->sampleRate;
    return reader->read(&render.samples, 0, render.samples.getNumSamples(), 0, true, true);
}

double decibels(double ratio)
{
    return ratio > 0.0 ? 20.0 * std::log10(ratio) : -INFINITY;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::fprintf(stderr, "usage: tarvel-render-difference REFERENCE OTHER [LIMIT_DB]\n");
        return 2;
    }
    const double limit = argc == 4 ? std::atof(argv[3]) : -100.0;
    Render reference, other;
    if (!read(argv[1], reference) || !read(argv[2], other))
        return 2;
    const auto& a = reference.samples;
    const auto& b = other.samples;
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples() ||
        reference.sampleRate != other.sampleRate || a.getNumSamples() == 0)
    {
        std::fprintf(stderr, "tarvel-render-difference: %s and %s differ in shape\n", argv[1],
                     argv[2]);
        return 2;
    }

    double peak = 0.0, peakDifference = 0.0, energy = 0.0, differenceEnergy = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
        {
            const double value = a.getSample(c, n);
            const double difference = static_cast<double>(b.getSample(c, n)) - value;
            peak = std::max(peak, std::fabs(value));
            peakDifference = std::max(peakDifference, std::fabs(difference));
            energy += value * value;
            differenceEnergy += difference * difference;
        }
    if (peak == 0.0)
    {
        std::fprintf(stderr, "tarvel-render-difference: %s is silent\n", argv[1]);
        return 2;
    }
    const double peakDb = decibels(peakDifference / peak);
    const double rmsDb = decibels(std::sqrt(differenceEnergy / energy));
    std::printf("peak difference %.1f dB, RMS difference %.1f dB (relative to the reference; "
                "limit %.1f dB)\n",
                peakDb, rmsDb, limit);
    return peakDb <= limit && rmsDb <= limit ? 0 : 1;
}
