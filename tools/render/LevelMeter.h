#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace QBK::Render
{

// Peak and RMS over every sample of every channel, in dBFS.
class LevelMeter
{
public:
    void add(const juce::AudioBuffer<float>& samples, int numSamples)
    {
        for (int c = 0; c < samples.getNumChannels(); ++c)
        {
            const float* channel = samples.getReadPointer(c);
            for (int n = 0; n < numSamples; ++n)
            {
                const double x = channel[n];
                peak = std::max(peak, std::fabs(x));
                sumOfSquares += x * x;
            }
        }
        count += static_cast<double>(numSamples) * samples.getNumChannels();
    }

    double peakDb() const { return decibels(peak); }
    double rmsDb() const
    {
        return count > 0.0 ? decibels(std::sqrt(sumOfSquares / count)) : decibels(0.0);
    }

private:
    static double decibels(double amplitude)
    {
        return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -INFINITY;
    }

    double peak = 0.0;
    double sumOfSquares = 0.0;
    double count = 0.0;
};

} // namespace QBK::Render
