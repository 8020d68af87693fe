/*
 * Checks the equaliser network's analogue transfer function by evaluating its numerator and
 * denominator on the imaginary axis. The tests cover worked coefficients, a flat response when
 * every amount is zero, and each band's level at its resonance relative to that flat level. They
 * also cover the mid taper with clamping, and selectors that truncate rather than round.
 */
#include "EqualiserNetwork.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>

namespace Net = QBK::EqualiserNetwork;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Horner's rule from the highest power down; p[k] is the coefficient of s^k, as the A s^k and B
// s^k labels below assume.
std::complex<double> evaluate(const Net::Polynomial& p, std::complex<double> s)
{
    std::complex<double> value = 0.0;
    for (size_t k = p.size(); k-- > 0;)
        value = value * s + p[k];
    return value;
}

double levelDb(const Net::Controls& controls, double frequency)
{
    const auto tf = Net::transferFunction(controls);
    // s = j 2 pi f, so the magnitude of N(s)/D(s) is the network's gain at f, here in decibels.
    const std::complex<double> s(0.0, 2.0 * pi * frequency);
    return 20.0 * std::log10(std::abs(evaluate(tf.numerator, s) / evaluate(tf.denominator, s)));
}

// LC resonance 1/(2 pi sqrt(LC)); the L and C tables are indexed by selector position.
double resonance(double L, double C)
{
    return 1.0 / (2.0 * pi * std::sqrt(L * C));
}

// About -24.23 dB, as the flat test checks; the band levels below are taken relative to it.
const double flatDb = 20.0 * std::log10(Net::flatGain);
} // namespace

TEST(EqualiserNetwork, WorkedCoefficients)
{
    Net::Controls controls{2.0f, 0.5f, 5.0f, 0.5f, 2.0f, 0.25f};
    EXPECT_NEAR(Net::midTaper(0.5f), 0.143, 1e-12);
    const auto tf = Net::transferFunction(controls);
    // Expected coefficients are given to about six significant figures, so each is compared as a
    // ratio with a relative tolerance of 5e-6 rather than absolutely.
    const double A[7] = {1.275e+10,   7.32839e+06, 2206.47,    0.258387,
                         2.36631e-05, 7.62391e-10, 4.40906e-14};
    const double B[7] = {2.07541e+11, 1.06557e+08, 37450.8,    6.08759,
                         0.000400424, 1.75229e-08, 7.17694e-13};
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_NEAR(tf.numerator[k] / A[k], 1.0, 5e-6) << "A s^" << k;
        EXPECT_NEAR(tf.denominator[k] / B[k], 1.0, 5e-6) << "B s^" << k;
    }
}

TEST(EqualiserNetwork, FlatWhenEveryAmountIsNeutral)
{
    // Selectors move together over their range with every amount at zero, and the level must stay
    // at flatGain at every tested frequency.
    for (float position : {0.0f, 2.0f, 4.0f})
        for (double f : {20.0, 500.0, 3000.0, 20000.0})
            EXPECT_NEAR(levelDb({position, 0.0f, position * 2.5f, 0.0f, position, 0.0f}, f), flatDb,
                        1e-9);
    EXPECT_NEAR(flatDb, -24.23, 0.005);
}

TEST(EqualiserNetwork, LevelsAtTheResonances)
{
    struct Case
    {
        const char* what;
        Net::Controls controls;
        double frequency;
        double expectedDb;
    };
    // Full low boost gives 12.95 dB whichever of 200, 500 or 1000 is selected, and full mid cut
    // gives -11.72 at both 1500 and 7000. Half amounts give other levels, e.g. 4.26 dB for low at
    // half.
    const Case cases[] = {
        {"low 500 full", {2, 1, 5, 0, 2, 0}, resonance(Net::L1s[2], Net::C1s[2]), 12.95},
        {"low 200 full", {0, 1, 5, 0, 2, 0}, resonance(Net::L1s[0], Net::C1s[0]), 12.95},
        {"low 1000 full", {4, 1, 5, 0, 2, 0}, resonance(Net::L1s[4], Net::C1s[4]), 12.95},
        {"low 500 half", {2, 0.5f, 5, 0, 2, 0}, resonance(Net::L1s[2], Net::C1s[2]), 4.26},
        {"mid 1500 full", {2, 0, 5, 1, 2, 0}, resonance(Net::L2s[5], Net::C2s[5]), -11.72},
        {"mid 7000 full", {2, 0, 10, 1, 2, 0}, resonance(Net::L2s[10], Net::C2s[10]), -11.72},
        {"mid 1500 half", {2, 0, 5, 0.5f, 2, 0}, resonance(Net::L2s[5], Net::C2s[5]), -5.99},
        {"high 3k full", {2, 0, 5, 0, 2, 1}, resonance(Net::L3s[2], Net::C3s[2]), 8.59},
        {"high 1.5k full", {2, 0, 5, 0, 0, 1}, resonance(Net::L3s[0], Net::C3s[0]), 8.59},
        {"high 3k half", {2, 0, 5, 0, 2, 0.5f}, resonance(Net::L3s[2], Net::C3s[2]), 3.27},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(levelDb(c.controls, c.frequency) - flatDb, c.expectedDb, 0.01) << c.what;

    // The printed frequencies are the resonances, to the nearest few hertz.
    EXPECT_NEAR(resonance(Net::L1s[2], Net::C1s[2]), 501.3, 0.05);
    EXPECT_NEAR(resonance(Net::L2s[5], Net::C2s[5]), 1440.9, 0.05);
}

TEST(EqualiserNetwork, MidTaperInterpolatesAndNeverReachesZero)
{
    EXPECT_NEAR(Net::midTaper(0.0f), 1.0, 1e-12);
    // The taper runs from 1 at zero to 0.001 at one, so a full mid cut never reduces the band to
    // nothing; inputs outside 0..1 clamp to the ends.
    EXPECT_NEAR(Net::midTaper(0.25f), 0.591, 1e-6);
    EXPECT_NEAR(Net::midTaper(0.95f), 0.006, 1e-6);
    EXPECT_NEAR(Net::midTaper(1.0f), 0.001, 1e-12);
    EXPECT_NEAR(Net::midTaper(-0.5f), 1.0, 1e-12); // clamped
    EXPECT_NEAR(Net::midTaper(1.5f), 0.001, 1e-12);
}

TEST(EqualiserNetwork, SelectorTruncatesRatherThanRounds)
{
    // A selector of 2.9 must build exactly the polynomials of 2.0, so it is truncated to position
    // 2, not rounded to 3.
    const auto truncated = Net::transferFunction({2.9f, 0.5f, 5, 0, 2, 0});
    const auto exact = Net::transferFunction({2.0f, 0.5f, 5, 0, 2, 0});
    EXPECT_EQ(truncated.numerator, exact.numerator);
    EXPECT_EQ(truncated.denominator, exact.denominator);
}
