/*
 * Synthesises a stereo test phrase sample by sample: a bass pluck alternating notes every 0.75 s,
 * a three-note chord every 1.5 s and a noise burst every 0.25 s, mixed with different chord and
 * burst weights per channel, then scaled so the highest peak of either channel sits at peakLevel.
 * NoiseBursts carries generator state between calls, so it must be stepped once per sample, in
 * order.
 */
#include "TestSignal.h"

#include <cmath>
#include <cstdint>

namespace QBK::Render
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double peakLevel = 0.5; // -6 dBFS

// A plucked note: harmonics falling off as 1 / k^tilt under an exponential decay.
double pluck(double t, double frequency, int harmonics, double tilt, double decaySeconds)
{
    double sum = 0.0;
    for (int k = 1; k <= harmonics; ++k)
        sum += std::sin(twoPi * frequency * k * t) / std::pow(k, tilt);
    return sum * std::exp(-t / decaySeconds);
}

// Time since the latest of a regular train of onsets.
double sinceOnset(double t, double period)
{
    return std::fmod(t, period);
}

class NoiseBursts
{
public:
    double next(double t)
    {
        // Linear congruential step; unsigned 32-bit wraparound supplies the modulus, and the fixed
        // seed makes every call sequence repeat.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 span [0, 2), shifted to [-1, 1).
        const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        const double bright = white - previous; // first difference: mostly highs, like a hat
        previous = white;
        return 0.25 * bright * std::exp(-sinceOnset(t, 0.25) / 0.03);
    }

private:
    std::uint32_t seed = 12345u;
    double previous = 0.0;
};
} // namespace

juce::AudioBuffer<float> makeTestSignal(double sampleRate, double seconds)
{
    const int length = static_cast<int>(std::lround(seconds * sampleRate));
    juce::AudioBuffer<float> signal(2, length);
    NoiseBursts hats;

    for (int n = 0; n < length; ++n)
    {
        const double t = n / sampleRate;
        // Example: t = 1.0 gives 1 % 2 = 1, so the 82.41 Hz note.
        const int bassNote = static_cast<int>(t / 0.75) % 2;
        const double bass = pluck(sinceOnset(t, 0.75), bassNote == 0 ? 55.0 : 82.41, 12, 1.0, 0.35);
        const double tChord = sinceOnset(t, 1.5);
        const double chord =
            0.4 * (pluck(tChord, 220.0, 6, 1.5, 0.8) + pluck(tChord, 277.18, 6, 1.5, 0.8) +
                   pluck(tChord, 329.63, 6, 1.5, 0.8));
        const double hat = hats.next(t);
        signal.setSample(0, n, static_cast<float>(bass + 0.6 * chord + 0.4 * hat));
        signal.setSample(1, n, static_cast<float>(bass + 0.4 * chord + 0.6 * hat));
    }

    const float peak = signal.getMagnitude(0, length);
    // A zero-length or silent buffer skips the gain instead of dividing by zero.
    if (peak > 0.0f)
        signal.applyGain(static_cast<float>(peakLevel) / peak);
    return signal;
}

} // namespace QBK::Render
