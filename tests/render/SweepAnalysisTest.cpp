// The response measurement's arithmetic on systems whose response is known exactly.
#include "SweepAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace QBK::Render;

namespace
{
constexpr double rate = 48000.0;

// A peaking biquad: +9 dB at 1 kHz, Q 1.4 (bilinear design with a known closed form).
struct Peak
{
    double b0, b1, b2, a1, a2;

    static Peak design()
    {
        const double a = std::pow(10.0, 9.0 / 40.0), w = 2.0 * M_PI * 1000.0 / rate;
        const double alpha = std::sin(w) / (2.0 * 1.4), a0 = 1.0 + alpha / a;
        return {(1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0,
                -2.0 * std::cos(w) / a0, (1.0 - alpha / a) / a0};
    }

    std::vector<double> run(const std::vector<double>& x) const
    {
        std::vector<double> y(x.size());
        double s1 = 0.0, s2 = 0.0;
        for (size_t n = 0; n < x.size(); ++n)
        {
            y[n] = b0 * x[n] + s1;
            s1 = b1 * x[n] - a1 * y[n] + s2;
            s2 = b2 * x[n] - a2 * y[n];
        }
        return y;
    }

    double decibels(double frequency) const
    {
        const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * frequency / rate);
        return 20.0 *
               std::log10(std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z)));
    }
};

std::vector<double> paddedSweep(double endHz = 0.5 * rate)
{
    auto sweep = SweepAnalysis::exponentialSweep(rate, 4.0, 10.0, endHz, 0.01);
    sweep.resize(sweep.size() + static_cast<size_t>(rate), 0.0);
    return sweep;
}

TEST(SweepAnalysis, recoversAKnownFilter)
{
    const auto sweep = paddedSweep();
    const Peak peak = Peak::design();
    const auto frequencies = SweepAnalysis::logFrequencies(20.0, 20000.0, 200);
    const auto measured =
        SweepAnalysis::magnitudeDb(sweep, peak.run(sweep), rate, 10.0, frequencies);
    for (size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR(measured[i], peak.decibels(frequencies[i]), 0.02) << frequencies[i] << " Hz";
}

// A system that answers ahead of time (a linear-phase filter whose delay was compensated) and
// one that answers late both measure flat, and strong second-order distortion (-14 dB, with
// the DC it carries) does not leak into the linear response. The sweep stops at a fifth of the
// rate so that the distortion does not alias, as it does not inside the oversampled engine.
TEST(SweepAnalysis, ignoresDelayAndDistortion)
{
    const auto sweep = paddedSweep(0.2 * rate);
    const auto frequencies = SweepAnalysis::logFrequencies(20.0, 0.18 * rate, 100);
    for (int shift : {-20, 300})
    {
        std::vector<double> output(sweep.size(), 0.0);
        for (size_t n = 0; n < sweep.size(); ++n)
        {
            const long from = static_cast<long>(n) - shift;
            if (from >= 0 && from < static_cast<long>(sweep.size()))
                output[n] = sweep[static_cast<size_t>(from)] +
                            20.0 * std::pow(sweep[static_cast<size_t>(from)], 2);
        }
        for (double db : SweepAnalysis::magnitudeDb(sweep, output, rate, 10.0, frequencies))
            EXPECT_NEAR(db, 0.0, 0.05) << "shift " << shift;
    }
}

} // namespace
