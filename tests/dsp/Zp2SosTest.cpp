/*
 * Tests the conversion of zeros and poles into cascaded second-order sections: the order in which
 * roots are paired, how many sections get written, and whether the digital cascade matches the
 * analog response at the warp frequency. cascadeMagnitude evaluates the written coefficients on
 * the unit circle. analogMagnitude evaluates gain·Π(s−zero)/Π(s−pole) at s = j2πf. Each
 * section-count case compares the two at 1 kHz.
 */
#include "Zp2Sos.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using QBK::DSP::zp2sos;
using C = std::complex<double>;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Magnitude of a cascade of sections at frequency f.
double cascadeMagnitude(const double* sos, int numSections, double f, double fs)
{
    // z here is e^{-jω}, the one-sample delay, so each section reads as (s[0] + s[1]z⁻¹ +
    // s[3]z⁻²)/(1 + s[2]z⁻¹ + s[4]z⁻²), five coefficients per section in that order.
    const C z = std::polar(1.0, -2.0 * pi * f / fs); // z^-1
    C h = 1.0;
    for (int j = 0; j < numSections; ++j)
    {
        const double* s = sos + 5 * j;
        h *= (s[0] + s[1] * z + s[3] * z * z) / (1.0 + s[2] * z + s[4] * z * z);
    }
    return std::abs(h);
}

double analogMagnitude(const std::vector<C>& zeros, const std::vector<C>& poles, double gain,
                       double f)
{
    const C s(0.0, 2.0 * pi * f);
    C h = gain;
    for (const auto& z : zeros)
        h *= s - z;
    for (const auto& p : poles)
        h /= s - p;
    return std::abs(h);
}
} // namespace

TEST(Zp2Sos, ComplexPairsComeFirstThenRealRootsByMagnitude)
{
    // After arranging, the conjugate pair leads and the real roots follow by ascending magnitude:
    // 1, then 2, then 10.
    std::vector<C> roots = {{-10, 0}, {-3, -4}, {-1, 0}, {-3, 4}, {-2, 0}};
    QBK::DSP::arrangeRootsInPairs(roots.data(), roots.size());
    EXPECT_EQ(std::abs(roots[0].real() + 3.0), 0.0);
    EXPECT_EQ(std::abs(roots[0].imag()), 4.0);
    EXPECT_EQ(roots[1], std::conj(roots[0]));
    EXPECT_EQ(roots[2], C(-1, 0));
    EXPECT_EQ(roots[3], C(-2, 0));
    EXPECT_EQ(roots[4], C(-10, 0));
}

TEST(Zp2Sos, LoneComplexRootAtTheEndIsKeptWithoutReadingPastTheList)
{
    std::vector<C> roots = {{-1, 0}, {-3, 4}};
    QBK::DSP::arrangeRootsInPairs(roots.data(), roots.size());
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], C(-3, 4));
    EXPECT_EQ(roots[1], C(-1, 0));
}

TEST(Zp2Sos, SectionCountsAndOrders)
{
    struct Case
    {
        int zeros, poles, sections;
    };
    // The section count is half the larger root count, rounded up: 6 and 6 give 3, 5 zeros with 6
    // poles give 3, one of each gives 1, and two poles alone give 1.
    for (const Case c : {Case{6, 6, 3}, Case{5, 6, 3}, Case{1, 1, 1}, Case{0, 2, 1}})
    {
        std::vector<C> zeros, poles;
        for (int i = 0; i < c.zeros; ++i)
            zeros.push_back({-100.0 * (i + 1), 0.0});
        for (int i = 0; i < c.poles; ++i)
            poles.push_back({-150.0 * (i + 1), 0.0});
        double sos[20];
        // The -99 fill is a sentinel: the slot just after the last expected section must still
        // hold it, while that section's last coefficient must have been overwritten.
        std::fill(std::begin(sos), std::end(sos), -99.0);
        std::vector<C> zerosArranged = zeros, polesArranged = poles;
        zp2sos(sos, 48000.0, 1000.0, zerosArranged.data(), zerosArranged.size(),
               polesArranged.data(), polesArranged.size(), 2.0);
        EXPECT_EQ(sos[5 * c.sections], -99.0) << "wrote past the last section";
        EXPECT_NE(sos[5 * c.sections - 1], -99.0);
        if (c.zeros == 1 && c.poles == 1)
        {
            EXPECT_EQ(sos[3], 0.0); // first order: b2 = a2 = 0
            EXPECT_EQ(sos[4], 0.0);
        }
        // The warped bilinear transform matches the analog response exactly at 1 kHz.
        EXPECT_NEAR(cascadeMagnitude(sos, c.sections, 1000.0, 48000.0) /
                        analogMagnitude(zeros, poles, 2.0, 1000.0),
                    1.0, 1e-9)
            << c.zeros << " zeros, " << c.poles << " poles";
    }
}

TEST(Zp2Sos, NoRootsWritesNothing)
{
    double sos[5] = {7, 7, 7, 7, 7};
    zp2sos(sos, 48000.0, 1000.0, nullptr, 0, nullptr, 0, 1.0);
    EXPECT_EQ(sos[0], 7.0);
}

TEST(Zp2Sos, WarpFrequencyIsLimitedBelowNyquist)
{
    EXPECT_DOUBLE_EQ(QBK::DSP::bilinearConstant(192000.0, 1000.0),
                     2 * pi * 1000.0 / std::tan(pi * 1000.0 / 192000.0));
    // When the warp frequency equals fs, the expected value uses 497.5 Hz, just below the 500 Hz
    // Nyquist of a 1 kHz rate.
    EXPECT_DOUBLE_EQ(QBK::DSP::bilinearConstant(1000.0, 1000.0),
                     2 * pi * 497.5 / std::tan(pi * 497.5 / 1000.0));
}
