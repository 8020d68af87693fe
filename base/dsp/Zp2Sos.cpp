/*
 * Turns analog zeros, poles and a gain into a cascade of biquads. The roots are sorted and paired,
 * then each section takes the next two zeros and two poles as real s-domain quadratics scaled by
 * an equal share of the gain. A prewarped bilinear transform maps each section to normalised
 * z-domain coefficients.
 */
#include "Zp2Sos.h"

#include <algorithm>
#include <cmath>

namespace QBK::DSP
{

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Quadratic
{
    // The default is the constant 1, so an empty quadratic passes the signal unchanged.
    double s2 = 0.0, s1 = 0.0, s0 = 1.0;
};

// Orders roots by ascending squared magnitude.
bool smallerMagnitude(const std::complex<double>& a, const std::complex<double>& b)
{
    return std::norm(a) < std::norm(b);
}

bool isComplex(const std::complex<double>& root)
{
    // A NaN imaginary part counts as complex, so not-a-number roots are taken two at a time like
    // conjugate pairs.
    return root.imag() != 0.0 || std::isnan(root.imag());
}

Quadratic numeratorFor(const std::complex<double>* zeros, size_t numZeros, size_t first, double g)
{
    // Roots still unused from `first`; zero once the section lies beyond them, which yields the
    // constant g.
    const size_t left = numZeros > first ? numZeros - first : 0;
    if (left >= 2)
    {
        const auto z1 = zeros[first], z2 = zeros[first + 1];
        // Expands g(s - z1)(s - z2) in real arithmetic: for a conjugate pair the imaginary parts
        // cancel in the sum and the product is |z1|^2.
        return {g, -g * (z1.real() + z2.real()),
                g * (z1.real() * z2.real() - z1.imag() * z2.imag())};
    }
    if (left == 1)
        return {0.0, g, -g * zeros[first].real()};
    return {0.0, 0.0, g};
}

Quadratic denominatorFor(const std::complex<double>* poles, size_t numPoles, size_t first)
{
    const size_t left = numPoles > first ? numPoles - first : 0;
    if (left >= 2)
    {
        const auto p1 = poles[first], p2 = poles[first + 1];
        return {1.0, -(p1.real() + p2.real()), p1.real() * p2.real() - p1.imag() * p2.imag()};
    }
    if (left == 1)
        return {0.0, 1.0, -poles[first].real()};
    return {0.0, 0.0, 1.0};
}

void writeBilinearSection(double* out, const Quadratic& num, const Quadratic& den, double c)
{
    double b0, b1, b2, a0, a1, a2;
    // Substitutes s = c(1 - z^-1)/(1 + z^-1) and multiplies both sides by the power of (1 + z^-1)
    // set by the higher order, so a lower-order side still maps correctly.
    if (num.s2 != 0.0 || den.s2 != 0.0)
    {
        const double c2 = c * c;
        b0 = num.s2 * c2 + num.s1 * c + num.s0;
        b1 = 2.0 * (num.s0 - num.s2 * c2);
        b2 = num.s2 * c2 - num.s1 * c + num.s0;
        a0 = den.s2 * c2 + den.s1 * c + den.s0;
        a1 = 2.0 * (den.s0 - den.s2 * c2);
        a2 = den.s2 * c2 - den.s1 * c + den.s0;
    }
    else if (num.s1 != 0.0 || den.s1 != 0.0)
    {
        b0 = num.s0 + c * num.s1;
        b1 = num.s0 - c * num.s1;
        a0 = den.s0 + c * den.s1;
        a1 = den.s0 - c * den.s1;
        b2 = a2 = 0.0;
    }
    else
    {
        b0 = num.s0 / den.s0;
        b1 = a1 = b2 = a2 = 0.0;
        a0 = 1.0;
    }
    out[0] = b0 / a0;
    out[1] = b1 / a0;
    out[2] = a1 / a0;
    out[3] = b2 / a0;
    out[4] = a2 / a0;
}
} // namespace

void arrangeRootsInPairs(std::complex<double>* roots, size_t count)
{
    std::sort(roots, roots + count, smallerMagnitude);

    // Moves each conjugate pair in front of the real roots met so far; rotating keeps both the
    // pairs and the real roots in ascending order without a second list.
    size_t arranged = 0;
    for (size_t i = 0; i < count;)
    {
        if (!isComplex(roots[i]))
        {
            ++i;
            continue;
        }
        // A complex root normally has its conjugate right after it; a lone complex root at
        // the end of the list (only through rounding) is kept on its own.
        const size_t taken = i + 1 < count ? 2 : 1;
        // For roots ordered real r1, complex c, its conjugate, real r2, this gives c, conjugate,
        // r1, r2.
        std::rotate(roots + arranged, roots + i, roots + i + taken);
        arranged += taken;
        i += taken;
    }
}

double bilinearConstant(double sampleRate, double warpFrequency)
{
    // At 48 kHz a 30 kHz warp is clamped to 23880 Hz; at 1 kHz c is about 95864, close to 2 fs.
    const double fw = std::min(warpFrequency, 0.995 * sampleRate / 2.0);
    return 2.0 * pi * fw / std::tan(pi * fw / sampleRate);
}

void zp2sos(double* sos, double sampleRate, double warpFrequency, std::complex<double>* zeros,
            size_t numZeros, std::complex<double>* poles, size_t numPoles, double gain,
            size_t minimumSections)
{
    arrangeRootsInPairs(zeros, numZeros);
    arrangeRootsInPairs(poles, numPoles);

    // Five poles and two zeros give three sections; the last holds the fifth pole alone over the
    // constant numerator g.
    const size_t numSections = std::max((std::max(numZeros, numPoles) + 1) / 2, minimumSections);
    // Happens only with no roots and no minimum; returning here also avoids an exponent of 1/0.
    if (numSections == 0)
        return;

    const double g = std::pow(gain, 1.0 / static_cast<double>(numSections));
    const double c = bilinearConstant(sampleRate, warpFrequency);
    for (size_t j = 0; j < numSections; ++j)
        writeBilinearSection(sos + 5 * j, numeratorFor(zeros, numZeros, 2 * j, g),
                             denominatorFor(poles, numPoles, 2 * j), c);
}

} // namespace QBK::DSP
