#include "PolyRoots.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using QBK::DSP::polyroots;

TEST(PolyRoots, QuadraticRootsAndInverseLeadingCoefficient)
{
    std::vector<std::complex<double>> roots;
    EXPECT_DOUBLE_EQ(polyroots({2.0, -3.0, 1.0}, roots), 1.0);
    ASSERT_EQ(roots.size(), 2u);
    std::vector<double> re = {roots[0].real(), roots[1].real()};
    std::sort(re.begin(), re.end());
    EXPECT_NEAR(re[0], 1.0, 1e-12);
    EXPECT_NEAR(re[1], 2.0, 1e-12);
    EXPECT_EQ(roots[0].imag(), 0.0);

    EXPECT_DOUBLE_EQ(polyroots({1.0, 0.0, 4.0}, roots), 0.25);
    EXPECT_NEAR(std::abs(roots[0]), 0.5, 1e-12); // +-0.5i
    EXPECT_NEAR(roots[0].imag(), -roots[1].imag(), 1e-12);
}

TEST(PolyRoots, DegreeZeroGivesNoRoots)
{
    std::vector<std::complex<double>> roots(3);
    EXPECT_DOUBLE_EQ(polyroots({5.0}, roots), 0.2);
    EXPECT_TRUE(roots.empty());
}

TEST(PolyRoots, NoCoefficientsGiveNoRootsAndNotANumber)
{
    std::vector<std::complex<double>> roots(3);
    EXPECT_TRUE(std::isnan(polyroots({}, roots)));
    EXPECT_TRUE(roots.empty());
}

TEST(PolyRoots, ZeroLeadingCoefficientGivesNotANumber)
{
    std::vector<std::complex<double>> roots;
    polyroots({1.0, 2.0, 0.0}, roots);
    ASSERT_EQ(roots.size(), 2u);
    for (const auto& r : roots)
        EXPECT_TRUE(std::isnan(r.real()));
}

TEST(PolyRoots, SixthDegreeRootsReproduceThePolynomial)
{
    // (s+1)(s+2)(s+3)(s^2+2s+5)(s+10)
    const std::vector<double> c = {300, 700, 647, 338, 108, 18, 1};
    std::vector<std::complex<double>> roots;
    polyroots(c, roots);
    ASSERT_EQ(roots.size(), 6u);
    for (const auto& r : roots)
    {
        std::complex<double> value = 0.0, power = 1.0;
        for (double coefficient : c)
        {
            value += coefficient * power;
            power *= r;
        }
        EXPECT_LT(std::abs(value), 1e-8) << r;
    }
}
