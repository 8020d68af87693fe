#pragma once

#include "TarvelTubeTables.h"

namespace QBK::DSP
{

/** Tube lookup: evaluates a tube table at input x by linear
    interpolation between its curve points.

    table[0] is the input scale, D[k] = table[k + 1] the curve (k = 0 ... 2047):
      t = x * scale + 0.5;  p = 2047 * t, with p = 0 for t <= 0 and p = 2047 for t > 1;
      i = trunc(p);  j = min(i, 2046);  f = p - i;  result = D[i] + (D[j + 1] - D[i]) * f.

    Inputs beyond either end give the end value (also +-infinity). A NaN input fails the test
    t > 0 and lands on p = 0, so it never reads outside the table; it returns D[0].
    Real-time safe: no allocation, no exceptions; two loads, min/max and one interpolation. */
inline double tubeLookup(const double* table, double x) noexcept
{
    constexpr double lastPoint = static_cast<double>(tubeCurvePoints - 1);
    constexpr int lastInterval = tubeCurvePoints - 2;

    // p > 0 exactly when t > 0, and p >= 2047 when t > 1, so clamping p is the same as clamping t
    // on t. Written in the operand order of maxsd / minsd so that it compiles without branches;
    // a NaN fails p > 0 and becomes 0.
    const double t = x * table[0] + 0.5;
    double p = lastPoint * t;
    p = (p > 0.0) ? p : 0.0;
    p = (p < lastPoint) ? p : lastPoint;

    const int i = static_cast<int>(p);
    const int j = i < lastInterval ? i : lastInterval;
    const double f = p - static_cast<double>(i);

    const double* curve = table + 1;
    const double di = curve[i];
    return di + (curve[j + 1] - di) * f;
}

} // namespace QBK::DSP
