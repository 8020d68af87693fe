/*
 * Tests polyroots, which takes N+1 coefficients lowest power first, writes the N complex roots and
 * returns the reciprocal of the leading coefficient. A zero leading coefficient yields NaN roots.
 */
#include "PolyRoots.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using QBK::DSP::polyroots;
using Roots2 = std::array<std::complex<double>, 2>;

TEST(PolyRoots, QuadraticRootsAndInverseLeadingCoefficient)
{
    Roots2 roots;
    // 2 - 3s + s^2 has roots 1 and 2 and leading coefficient 1, so it returns 1; 1 + 4s^2 has
    // roots of magnitude 0.5 and returns 1/4.
    EXPECT_DOUBLE_EQ(polyroots<2>({2.0, -3.0, 1.0}, roots), 1.0);
    std::array<double, 2> re = {roots[0].real(), roots[1].real()};
    std::sort(re.begin(), re.end());
    EXPECT_NEAR(re[0], 1.0, 1e-12);
    EXPECT_NEAR(re[1], 2.0, 1e-12);
    EXPECT_EQ(roots[0].imag(), 0.0);

    EXPECT_DOUBLE_EQ(polyroots<2>({1.0, 0.0, 4.0}, roots), 0.25);
    EXPECT_NEAR(std::abs(roots[0]), 0.5, 1e-12); // +-0.5i
    EXPECT_NEAR(roots[0].imag(), -roots[1].imag(), 1e-12);
}

TEST(PolyRoots, ZeroLeadingCoefficientGivesNotANumber)
{
    Roots2 roots;
    polyroots<2>({1.0, 2.0, 0.0}, roots);
    for (const auto& r : roots)
        EXPECT_TRUE(std::isnan(r.real()));
}

TEST(PolyRoots, SixthDegreeRootsReproduceThePolynomial)
{
    // (s+1)(s+2)(s+3)(s^2+2s+5)(s+10)
    const std::array<double, 7> c = {300, 700, 647, 338, 108, 18, 1};
    std::array<std::complex<double>, 6> roots;
    polyroots<6>(c, roots);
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
