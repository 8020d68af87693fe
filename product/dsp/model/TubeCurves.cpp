/*
 * Builds the wet path's three lookup curves from the tube tables. Each table's points pass through
 * a per-stage map, and each point stores the step to the next mapped point beside its own value.
 */
#include "TubeCurves.h"

namespace QBK::WetPath
{

namespace
{
template <typename Map> void fill(TubeCurve& curve, const double* table, Map map)
{
    constexpr int last = tubeCurvePoints - 1;
    // Skips table[0], the input scale, and reads tubeCurvePoints curve values after it.
    const double* points = table + 1;
    for (int k = 0; k < tubeCurvePoints; ++k)
        curve.points[k].value = map(points[k]);
    for (int k = 0; k < last; ++k)
        curve.points[k].slope = curve.points[k + 1].value - curve.points[k].value;
    curve.points[last].slope = 0.0;
}
} // namespace

void buildCurves(TubeCurves& curves, double firstGain, double thirdGain)
{
    fill(curves.first, TarvelTRIODE1, [firstGain](double v) { return firstGain * v; });
    // Stores each triode output as a pentode curve position, ready to index the third curve.
    fill(curves.second, TarvelTRIODE2, [](double v) { return curvePosition(TarvelPENTODE, v); });
    fill(curves.third, TarvelPENTODE, [thirdGain](double v) { return thirdGain * v; });
}

} // namespace QBK::WetPath
