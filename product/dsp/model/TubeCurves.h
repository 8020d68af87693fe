#pragma once

#include "TarvelTubeTables.h"

namespace QBK::WetPath
{

// A tube table laid out for the wet path's lookup: per curve point, the value and the step to
// the next point side by side, so that one load brings both. The lookup at curve position p
// (0 ... 2047) is value + slope * (p - i) of point i = trunc(p), the same arithmetic as the
// plain tube lookup; the last point's slope is 0, so the top end needs no clamp of i.
struct TubeCurve
{
    struct Point
    {
        double value, slope;
    };
    alignas(64) Point points[tubeCurvePoints];
};

// The three stages as the wet path reads them. Each curve may carry the gain of the linear
// filter that follows it (lookups are linear in the table values), which saves that filter a
// multiplication per sample.
struct TubeCurves
{
    TubeCurve first;
    // The second stage's output, mapped to a curve position of the pentode table (its input
    // scaling folded into the values): it feeds the third lookup directly, without a clamp,
    // because the triode's outputs (4.7 ... 320) all lie inside the pentode's input range
    // (-320 ... 320).
    TubeCurve second;
    TubeCurve third;
};

void buildCurves(TubeCurves& curves, double firstGain, double thirdGain);

// Curve position of input x on a table: 2047 * (x * scale + 0.5), before clamping.
inline double curvePosition(const double* table, double x)
{
    return static_cast<double>(tubeCurvePoints - 1) * (x * table[0] + 0.5);
}

} // namespace QBK::WetPath
