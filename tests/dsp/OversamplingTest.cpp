/*
 * Tests the oversampling design and the reference engine's resamplers. It covers the factor chosen
 * for each host rate, how many decimation taps each factor fills, and the window's shape. It also
 * checks that an impulse through interpolator then decimator peaks 32 host samples later, and that
 * a constant input comes out at unity gain.
 */
#include "OversamplingFilters.h"
#include "ReferenceTarvelDsp.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Oversampling, FactorChoiceAndTapCounts)
{
    struct Case
    {
        double rate;
        int factor;
    };
    // The edges: 49999 still gets 4 while 50000 gets 2, and 99999 gets 2 while 100000 gets 1.
    for (const Case c : {Case{22050, 4}, Case{44100, 4}, Case{48000, 4}, Case{49999, 4},
                         Case{50000, 2}, Case{88200, 2}, Case{96000, 2}, Case{99999, 2},
                         Case{100000, 1}, Case{176400, 1}, Case{192000, 1}, Case{384000, 1}})
    {
        EXPECT_EQ(QBK::Oversampling::factorFor(c.rate), c.factor) << c.rate;

        double taps[QBK::Oversampling::maxDecimationTaps];
        QBK::Oversampling::designDownsampler(c.factor, taps);
        // Factor f fills 32 f + 1 taps, e.g. 129 at factor 4 with the centre at tap 64. Every tap
        // beyond that count must stay exactly zero.
        const int used = 32 * c.factor + 1;
        EXPECT_NE(taps[used / 2], 0.0);
        for (int n = used; n < QBK::Oversampling::maxDecimationTaps; ++n)
            EXPECT_EQ(taps[n], 0.0) << c.rate << " tap " << n;
    }
}

TEST(Oversampling, WindowIsOneAtTheCentreAndSymmetric)
{
    for (int order : {32, 64, 128})
    {
        // The window is defined on 0..order with its peak of exactly 1 at order/2, and it is zero
        // outside that range, as at -1.
        EXPECT_EQ(QBK::Oversampling::chebyshevWindow(order / 2, order), 1.0);
        EXPECT_EQ(QBK::Oversampling::chebyshevWindow(-1, order), 0.0);
        for (int n = 0; n <= order; ++n)
            EXPECT_NEAR(QBK::Oversampling::chebyshevWindow(n, order),
                        QBK::Oversampling::chebyshevWindow(order - n, order), 1e-12);
    }
}

namespace
{
// Runs an impulse through the interpolator and decimator alone (v = u), one host sample at a
// time as the reference engine runs them; the equivalence test holds the engine's kernels to it.
std::vector<double> impulseThroughResamplers(double sampleRate, int length)
{
    QBK::ReferenceTarvelDsp engine;
    engine.prepare({sampleRate, 512, 1, 1});
    std::vector<double> out;
    // Only the first oversamplingFactor entries are filled per host sample.
    double phases[QBK::Oversampling::maxFactor];
    for (int n = 0; n < length; ++n)
    {
        // Each host sample becomes factor phases, and decimate() folds them back to one host
        // sample, so out has one entry per input sample.
        engine.upsample(0, n == 0 ? 1.0 : 0.0, phases);
        out.push_back(engine.decimate(0, phases));
    }
    return out;
}
} // namespace

// At the Nyquist cutoff every tap but the centre one is exactly 0, not the rounding residue of
// sin(k pi): the kernels run this factor as a scaled delay.
TEST(Oversampling, FactorOneIsAPureDelayOf32)
{
    double upsampling[QBK::Oversampling::maxFactor][QBK::Oversampling::tapsPerPhase];
    double downsampling[QBK::Oversampling::maxDecimationTaps];
    // At factor 1 each filter keeps only tap 16 of its 33, a delay of 16 each and 32 through both.
    QBK::Oversampling::designUpsampler(1, upsampling);
    QBK::Oversampling::designDownsampler(1, downsampling);
    for (int n = 0; n <= 32; ++n)
    {
        EXPECT_EQ(upsampling[0][n], n == 16 ? 1.0 : 0.0) << n;
        EXPECT_EQ(downsampling[n], n == 16 ? 1.0 : 0.0) << n;
    }

    const auto out = impulseThroughResamplers(192000.0, 80);
    for (int n = 0; n < 80; ++n)
        EXPECT_EQ(out[n], n == 32 ? 1.0 : 0.0) << n;
}

TEST(Oversampling, ImpulsePeaksAt32AndDcPassesForEveryFactor)
{
    for (double rate : {44100.0, 96000.0, 192000.0})
    {
        const auto out = impulseThroughResamplers(rate, 100);
        const auto peak = std::max_element(
            out.begin(), out.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        // The chain's latency is 32 host samples at every factor, not only at factor 1.
        EXPECT_EQ(peak - out.begin(), 32) << rate;

        QBK::ReferenceTarvelDsp engine;
        engine.prepare({rate, 512, 1, 1});
        double phases[QBK::Oversampling::maxFactor];
        double y = 0.0;
        for (int n = 0; n < 200; ++n)
        {
            // A constant 1 fed for 200 samples: after 40 samples of settling every phase must sit
            // within 1% of 1, and the decimated output too, so both filters pass DC at unity.
            engine.upsample(0, 1.0, phases);
            for (int p = 0; p < engine.oversamplingFactor(); ++p)
                EXPECT_TRUE(n < 40 || std::fabs(phases[p] - 1.0) < 0.01) << rate << " phase " << p;
            y = engine.decimate(0, phases);
        }
        EXPECT_NEAR(y, 1.0, 0.01) << rate;
    }
}
