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

struct TransferFunction
{
    Polynomial numerator{};
    Polynomial denominator{};
};

// The mid cut pot's resistance taper at control position midCut (never 0).
double midTaper(float midCut);

// Expands the network's transfer function H(s) = A(s) / B(s) for the given controls.
TransferFunction transferFunction(const Controls& controls);

} // namespace QBK::EqualiserNetwork
