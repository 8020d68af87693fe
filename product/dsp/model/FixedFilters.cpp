/*
 * Designs the wet path's two fixed filters as second-order sections built from first-order
 * prototypes. Each corner frequency is clamped below Nyquist, then turned into the sine and cosine
 * of its angle at the oversampled rate, and the high-pass and low-pass coefficients follow from
 * those. The coupling filter multiplies a high-pass by a low-pass; the output filter is a lone
 * high-pass with b2 and a2 at zero.
 */
#include "FixedFilters.h"

#include <algorithm>
#include <cmath>

namespace QBK::FixedFilters
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double couplingHighPassHz = 7.0924662696923058;
constexpr double couplingLowPassHz = 48228.770633907683;
constexpr double outputHighPassHz = 1.5915494309189537;

struct FirstOrder
{
    double b0, b1, a1;
};

struct Corner
{
    double S, C;
};

Corner corner(double frequency, double oversampledRate)
{
    // Staying below 0.995 of Nyquist keeps w under pi. C then stays above -1, so the denominators
    // S + 1 + C below stay positive.
    const double fmax = 0.995 * oversampledRate / 2.0;
    const double w = 2.0 * pi * std::min(frequency, fmax) / oversampledRate;
    return {std::sin(w), std::cos(w)};
}

FirstOrder highPass(double frequency, double oversampledRate)
{
    const auto [S, C] = corner(frequency, oversampledRate);
    const double D = S + 1.0 + C;
    // b1 = -b0 puts the zero at z = 1, so DC is blocked; the low-pass's b0 = b1 puts its zero at z
    // = -1.
    return {(1.0 + C) / D, -(1.0 + C) / D, (S - 1.0 - C) / D};
}

FirstOrder lowPass(double frequency, double oversampledRate)
{
    const auto [S, C] = corner(frequency, oversampledRate);
    const double E = S + 1.0 + C;
    return {S / E, S / E, (S - 1.0 - C) / E};
}
} // namespace

void designCoupling(double oversampledRate, SecondOrderSection& coefficients)
{
    const FirstOrder h = highPass(couplingHighPassHz, oversampledRate);
    const FirstOrder l = lowPass(couplingLowPassHz, oversampledRate);
    // Multiplies the two first-order numerators and denominators out. The s^-2 terms come from the
    // products of the b1s and of the a1s, stored in SecondOrderSection's index order.
    coefficients[SecondOrderSection::B0] = h.b0 * l.b0;
    coefficients[SecondOrderSection::B1] = h.b0 * l.b1 + h.b1 * l.b0;
    coefficients[SecondOrderSection::A1] = h.a1 + l.a1;
    coefficients[SecondOrderSection::B2] = h.b1 * l.b1;
    coefficients[SecondOrderSection::A2] = h.a1 * l.a1;
}

void designOutputHighPass(double oversampledRate, SecondOrderSection& coefficients)
{
    const FirstOrder h = highPass(outputHighPassHz, oversampledRate);
    coefficients[SecondOrderSection::B0] = h.b0;
    coefficients[SecondOrderSection::B1] = h.b1;
    coefficients[SecondOrderSection::A1] = h.a1;
    coefficients[SecondOrderSection::B2] = 0.0;
    coefficients[SecondOrderSection::A2] = 0.0;
}

} // namespace QBK::FixedFilters
