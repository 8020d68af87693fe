/*
 * Compares two WAV files for the probe's compare command. Both files are decoded into float
 * buffers and must match in channel count, length and sample rate. The energy of their
 * sample-by-sample difference is then measured in dB against the energy of the reference. The
 * printed line starts with ok or FAILED. The return value is 0 only when the reference is not
 * silent and the relative difference is at or below the limit.
 */
#include "Probe.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace Probe
{

namespace
{
std::unique_ptr<juce::AudioFormatReader> openWav(const juce::File& file)
{
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;
    juce::WavAudioFormat wav;
    // The true argument asks the format to delete the stream if opening fails, and on success the
    // reader owns it. So the unique_ptr must release the stream first.
    return std::unique_ptr<juce::AudioFormatReader>(wav.createReaderFor(stream.release(), true));
}
} // namespace

int compareFiles(const juce::File& reference, const juce::File& candidate, double limitDb)
{
    auto a = openWav(reference);
    auto b = openWav(candidate);
    if (a == nullptr || b == nullptr)
    {
        std::cout << "FAILED cannot read "
                  << (a == nullptr ? reference : candidate).getFullPathName() << " as WAV\n";
        return 1;
    }
    // The length is capped at int max because AudioBuffer and read take int sample counts. Empty
    // files are refused, so there is always something to compare.
    if (a->numChannels != b->numChannels || a->lengthInSamples != b->lengthInSamples ||
        a->sampleRate != b->sampleRate || a->lengthInSamples <= 0 ||
        a->lengthInSamples > std::numeric_limits<int>::max())
    {
        std::cout << "FAILED the files differ in layout\n";
        return 1;
    }
    const int channels = (int)a->numChannels;
    const int length = (int)a->lengthInSamples;
    juce::AudioBuffer<float> x(channels, length), y(channels, length);
    a->read(&x, 0, length, 0, true, true);
    b->read(&y, 0, length, 0, true, true);

    double signal = 0.0, difference = 0.0, largest = 0.0;
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < length; ++n)
        {
            const double r = x.getSample(c, n);
            const double d = (double)y.getSample(c, n) - r;
            signal += r * r;
            difference += d * d;
            largest = std::max(largest, std::abs(d));
        }
    // Example: difference/signal = 0.001 gives -30 dB. Bit-identical files skip log10(0) and
    // report -400. A silent reference with any difference divides by zero and gives +inf.
    const double db = difference == 0.0 ? -400.0 : 10.0 * std::log10(difference / signal);
    // A silent reference always fails, even when both files are identical, because there is no
    // energy to measure against.
    const bool within = signal > 0.0 && db <= limitDb;
    std::cout << (within ? "ok     " : "FAILED ") << "relative difference "
              << (difference == 0.0 ? juce::String("none (bit-identical)")
                                    : juce::String(db, 1) + " dB")
              << ", largest sample difference " << largest << " (limit " << limitDb << " dB)\n";
    return within ? 0 : 1;
}

} // namespace Probe
