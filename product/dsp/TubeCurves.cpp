/*
 * Builds the three tube transfer curves once, on first use, as point values plus forward
 * differences, so that a lookup can interpolate linearly between neighbouring points. The second
 * triode's points are mapped through curvePosition on the pentode table before they are stored.
 */
#include "TubeCurves.h"

namespace QBK::WetPath
{

namespace
{
constexpr int last = tubeCurvePoints - 1;

template <typename Map> void fill(TubeCurve& curve, const double* table, Map map)
{
    // Entry 0 of each table is not a curve point; the curve points start after it. The last slope
    // is 0, so a lookup at the final point stays flat.
    const double* points = table + 1;
    for (int k = 0; k < tubeCurvePoints; ++k)
        curve.value[k] = map(points[k]);
    for (int k = 0; k < last; ++k)
        curve.slope[k] = curve.value[k + 1] - curve.value[k];
    curve.slope[last] = 0.0;
}

TubeCurves build()
{
    TubeCurves curves{};
    const auto same = [](double v) { return v; };
    fill(curves.firstTriode, TarvelTRIODE1, same);
    fill(curves.pentode, TarvelPENTODE, same);
    fill(curves.secondTriode, TarvelTRIODE2,
         [](double v) { return curvePosition(TarvelPENTODE, v); });
    return curves;
}
} // namespace

const TubeCurves& tubeCurves()
{
    static const TubeCurves curves = build();
    return curves;
}

} // namespace QBK::WetPath
