#pragma once

#include <array>

namespace QBK::EqualiserNetwork
{

// Component values of the three resonant branches. Each row resonates at its printed
// frequency, 1 / (2 pi sqrt(L C)).
extern const double L1s[5];
extern const double C1s[5];
extern const double L2s[11];
extern const double C2s[11];
extern const double L3s[5];
extern const double C3s[5];
extern const double POTTAPER[11];

constexpr int numLowPositions = 5;
constexpr int numMidPositions = 11;
constexpr int numHighPositions = 5;

// Level of the network when every amount sits at its neutral end: 1.275e10 / 2.07541e11.
constexpr double flatGain = 0.061433644436520975;

using Polynomial = std::array<double, 7>; // ascending powers of s

// Raw parameter values: the selectors' positions and the amounts 0 .. 1.
struct Controls
{
    float lowFreq, lowBoost;
    float midFreq, midCut;
    float hiFreq, hiBoost;
};

// A branch whose amount is 0 is coupled to nothing: every term of B without its polynomial
// carries that amount squared, so the polynomial divides both A and B. It is left out of both
// (the ratio is the same), so no pair of poles has to cancel a pair of zeros. Solved apart, such
// a pair lands on the unit circle within rounding and rings for good after a loud sample: the
// low and high branches are lossless when their amount is 0. `degree` (0, 2, 4 or 6) is then
// the degree of both polynomials; the coefficients above it are 0.
struct TransferFunction
{
    Polynomial numerator{};
    Polynomial denominator{};
    int degree = 6;
};

// The mid cut pot's resistance taper at control position midCut (never 0).
double midTaper(float midCut);

// Expands the network's transfer function H(s) = A(s) / B(s) for the given controls.
TransferFunction transferFunction(const Controls& controls);

} // namespace QBK::EqualiserNetwork
