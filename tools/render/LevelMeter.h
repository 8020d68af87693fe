#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace QBK::Render
{

// Peak and RMS over every finite sample of every channel, in dBFS, and where the samples that
// are not numbers (NaN, infinity) lie: they would make both readings meaningless.
class LevelMeter
{
public:
    struct NonFinite
    {
        juce::int64 count = 0;
        juce::int64 firstFrame = -1; // sample position of the first, counted from 0
        int firstChannel = -1;       // counted from 0
    };

    void add(const juce::AudioBuffer<float>& samples, int numSamples)
    {
        if (numSamples <= 0)
            return;
        for (int c = 0; c < samples.getNumChannels(); ++c)
        {
            const float* channel = samples.getReadPointer(c);
            // A NaN may slip past the vector min and max, never past the sum of squares.
            const double sum = squares(channel, numSamples);
            if (!std::isfinite(sum))
            {
                addWithNonFinite(channel, numSamples, c);
                continue;
            }
            const auto range = juce::FloatVectorOperations::findMinAndMax(channel, numSamples);
            peak = std::max({peak, std::fabs(static_cast<double>(range.getStart())),
                             std::fabs(static_cast<double>(range.getEnd()))});
            sumOfSquares += sum;
        }
        count += static_cast<double>(numSamples) * samples.getNumChannels();
        frames += numSamples;
    }

    const NonFinite& nonFinite() const { return notNumbers; }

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

    // The slow path, for a block that holds a sample that is not a number.
    void addWithNonFinite(const float* x, int numSamples, int channel)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            if (std::isfinite(x[n]))
            {
                peak = std::max(peak, std::fabs(static_cast<double>(x[n])));
                sumOfSquares += static_cast<double>(x[n]) * x[n];
                continue;
            }
            const juce::int64 frame = frames + n;
            if (notNumbers.count == 0 || frame < notNumbers.firstFrame)
            {
                notNumbers.firstFrame = frame;
                notNumbers.firstChannel = channel;
            }
            ++notNumbers.count;
        }
    }

    static double decibels(double amplitude)
    {
        return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -INFINITY;
    }

    double peak = 0.0;
    double sumOfSquares = 0.0;
    double count = 0.0;
    juce::int64 frames = 0;
    NonFinite notNumbers;
};

} // namespace QBK::Render
