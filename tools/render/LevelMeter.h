#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace QBK::Render
{

// Peak and RMS over every sample of every channel, in dBFS.
class LevelMeter
{
public:
    void add(const juce::AudioBuffer<float>& samples, int numSamples)
    {
        if (numSamples <= 0)
            return;
        for (int c = 0; c < samples.getNumChannels(); ++c)
        {
            const float* channel = samples.getReadPointer(c);
            const auto range = juce::FloatVectorOperations::findMinAndMax(channel, numSamples);
            peak = std::max({peak, std::fabs(static_cast<double>(range.getStart())),
                             std::fabs(static_cast<double>(range.getEnd()))});
            sumOfSquares += squares(channel, numSamples);
        }
        count += static_cast<double>(numSamples) * samples.getNumChannels();
    }

    double peakDb() const { return decibels(peak); }
    double rmsDb() const
    {
        return count > 0.0 ? decibels(std::sqrt(sumOfSquares / count)) : decibels(0.0);
    }

private:
    // Four running sums, so the loop vectorises without reordering one long sum.
    static double squares(const float* x, int numSamples)
    {
        double sums[4] = {};
        int n = 0;
        for (; n + 4 <= numSamples; n += 4)
            for (int k = 0; k < 4; ++k)
                sums[k] += static_cast<double>(x[n + k]) * x[n + k];
        for (; n < numSamples; ++n)
            sums[0] += static_cast<double>(x[n]) * x[n];
        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    static double decibels(double amplitude)
    {
        return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -INFINITY;
    }

    double peak = 0.0;
    double sumOfSquares = 0.0;
    double count = 0.0;
};

} // namespace QBK::Render
