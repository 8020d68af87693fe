/*
 * Builds the equaliser network's transfer function from the raw controls. Each selector picks a
 * row of the component tables, the mid cut amount goes through a piecewise-linear pot taper, and
 * the amounts set the branch resistances. Each resonant branch gives a quadratic in s, or the
 * constant 1 when its amount is 0. Products of these, scaled by the amounts and capacitances, are
 * summed into the numerator and denominator by accumulate. Every polynomial holds seven ascending
 * coefficients, and anything above s^6 is dropped.
 */
#include "EqualiserNetwork.h"

#include <algorithm>

namespace QBK::EqualiserNetwork
{

const double L1s[5] = {0.52, 0.42, 0.28, 0.235, 0.115};
const double C1s[5] = {1.2e-06, 6.8e-07, 3.6e-07, 2.2e-07, 2.2e-07};
const double L2s[11] = {0.42, 0.277, 0.145, 0.145, 0.115, 0.061, 0.042, 0.042, 0.042, 0.042, 0.042};
const double C2s[11] = {1.515e-06, 1e-06,   6.8e-07, 3.6e-07, 2.2e-07, 2e-07,
                        1.5e-07,   6.8e-08, 3.8e-08, 2.4e-08, 1.2e-08};
const double L3s[5] = {0.74, 0.74, 0.74, 0.477, 0.477};
const double C3s[5] = {1.6e-08, 8.5e-09, 3.8e-09, 3.3e-09, 2.1e-09};
const double POTTAPER[11] = {0.001, 0.011, 0.035, 0.068, 0.101, 0.143,
                             0.258, 0.479, 0.703, 0.909, 1.0};

namespace
{
// Arguments run from the highest power down, but storage is ascending, so this is s2 s^2 + s1 s +
// s0.
Polynomial quadratic(double s2, double s1, double s0)
{
    return {s0, s1, s2, 0.0, 0.0, 0.0, 0.0};
}

// Product of two polynomials; the network never exceeds degree 6, so terms beyond are dropped.
Polynomial multiply(const Polynomial& a, const Polynomial& b)
{
    // Value-initialised so every coefficient starts at 0. The inner bound i + j < size drops
    // powers past s^6, while two quadratics (degree 4) are kept whole.
    Polynomial result{};
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; i + j < result.size(); ++j)
            result[i + j] += a[i] * b[j];
    return result;
}

// Adds factor * s^shift * p to the accumulator.
void accumulate(Polynomial& accumulator, double factor, int shift, const Polynomial& p)
{
    // The shift is 0 to 3 at every call below. For example, a shift of 3 with `one` adds the
    // factor to the s^3 coefficient alone.
    for (size_t k = 0; k + static_cast<size_t>(shift) < accumulator.size(); ++k)
        accumulator[k + static_cast<size_t>(shift)] += factor * p[k];
}

const Polynomial one = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

// Truncates toward zero and then clamps, so 2.7 picks row 2 and a negative or too large value
// picks the end row.
int position(float selector, int count)
{
    return std::clamp(static_cast<int>(selector), 0, count - 1);
}
} // namespace

double midTaper(float midCut)
{
    const double x = 1.0 - static_cast<double>(midCut);
    double p = 10.0 * x;
    // The negated compare also sends a NaN to 0, so the table index below stays in range.
    if (!(p > 0.0))
        p = 0.0;
    else if (p > 10.0)
        p = 10.0;
    const int i = static_cast<int>(p);
    // j is capped at 9 so POTTAPER[j + 1] stays inside the table when p is exactly 10; there p - i
    // is 0 and the result is POTTAPER[10]. For example, midCut 0.75 gives p = 2.5 and 0.035 +
    // (0.068 - 0.035) * 0.5 = 0.0515.
    const int j = std::min(i, 9);
    return POTTAPER[i] + (POTTAPER[j + 1] - POTTAPER[i]) * (p - i);
}

TransferFunction transferFunction(const Controls& controls)
{
    const int iL = position(controls.lowFreq, numLowPositions);
    const int iM = position(controls.midFreq, numMidPositions);
    const int iH = position(controls.hiFreq, numHighPositions);
    const double L1 = L1s[iL], C1 = C1s[iL];
    const double L2 = L2s[iM], C2 = C2s[iM];
    const double L3 = L3s[iH], C3 = C3s[iH];

    const double h = midTaper(controls.midCut);
    const double xL = controls.lowBoost, xH = controls.hiBoost, xM = 1.0 - h;
    const double RL = 2500.0 * xL;
    const double RM = 270.0 + 2500.0 * h * (1.0 - h);
    const double RH = 10000.0 * xH;

    // The branches that are coupled to the rest (see TransferFunction).
    const Polynomial NL = xL != 0.0 ? quadratic(L1 * C1, RL * C1, 1.0) : one;
    const Polynomial NM = xM != 0.0 ? quadratic(L2 * C2, RM * C2, 1.0) : one;
    const Polynomial NH = xH != 0.0 ? quadratic(L3 * C3, RH * C3, 1.0) : one;
    const Polynomial NMNH = multiply(NM, NH);
    const Polynomial NLNH = multiply(NL, NH);
    const Polynomial NLNM = multiply(NL, NM);
    const Polynomial NLNMNH = multiply(NL, NMNH);

    const double xL2 = xL * xL, xM2 = xM * xM, xH2 = xH * xH;

    TransferFunction tf;
    // Counts two per branch whose amount is nonzero. A branch at 0 contributes `one`, so both
    // polynomials stop at this degree.
    tf.degree = 2 * ((xL != 0.0) + (xM != 0.0) + (xH != 0.0));
    accumulate(tf.numerator, 1.275e10, 0, NLNMNH);

    Polynomial& B = tf.denominator;
    // Each further term leaves one or more branch polynomials out of the product. For every branch
    // it leaves out, the term carries that branch's amount squared and its capacitor, and is
    // shifted up one power of s.
    accumulate(B, 2.07541e11, 0, NLNMNH);
    accumulate(B, -4.020375e14 * xL2 * C1, 1, NMNH);
    accumulate(B, 1.6175875e14 * xM2 * C2, 1, NLNH);
    accumulate(B, -1.3035e15 * xH2 * C3, 1, NLNM);
    accumulate(B, -3.56265625e17 * xL2 * xM2 * C1 * C2, 2, NH);
    accumulate(B, 2.50625e18 * xL2 * xH2 * C1 * C3, 2, NM);
    accumulate(B, -1.07125e18 * xM2 * xH2 * C2 * C3, 2, NL);
    accumulate(B, 2.359375e21 * xL2 * xM2 * xH2 * C1 * C2 * C3, 3, one);
    return tf;
}

} // namespace QBK::EqualiserNetwork
