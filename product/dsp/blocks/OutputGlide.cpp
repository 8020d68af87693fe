#include "OutputGlide.h"

#include "TarvelModel.h"

#include <cmath>

namespace QBK
{

namespace
{
// A glide ends on its target once within 1e-10 of it (-200 dB). Left to itself it would come to
// rest a rounding short of the target (at 384 kHz up to 4e-12 away), or approach zero for ever,
// and the wet path's shortcuts for settled values (EQIn fully in) would never be taken again.
double endOfGlide(double value, double target)
{
    return std::abs(target - value) <= 1e-10 ? target : value;
}
} // namespace

void OutputGlide::prepare(const BlockConfig& config)
{
    coefficient = 1.0 - std::exp(-1.0 / (TarvelModel::fadeSeconds * config.hostRate));
}

int OutputGlide::process(Values& values, int count, double wetMakeup, double* power,
                         double* wetGain, double* eqIn) const
{
    const double c = coefficient;
    double p = values.power, g = values.gain, e = values.eqIn;
    const double pt = targetValues.power, gt = targetValues.gain, et = targetValues.eqIn;
    const bool settled = p + (pt - p) * c == p && g + (gt - g) * c == g && e + (et - e) * c == e;
    if (settled) // every step would leave the values as they are
    {
        power[0] = p;
        wetGain[0] = g * wetMakeup;
        eqIn[0] = e;
        return 0;
    }
    for (int i = 0; i < count; ++i)
    {
        p += (pt - p) * c;
        g += (gt - g) * c;
        e += (et - e) * c;
        power[i] = p;
        wetGain[i] = g * wetMakeup;
        eqIn[i] = e;
    }
    values = {endOfGlide(p, pt), endOfGlide(g, gt), endOfGlide(e, et)};
    return 1;
}

void OutputGlide::process(int count)
{
    for (int n = 0; n < count; ++n)
    {
        current.power = endOfGlide(
            current.power + (targetValues.power - current.power) * coefficient, targetValues.power);
        current.gain = endOfGlide(current.gain + (targetValues.gain - current.gain) * coefficient,
                                  targetValues.gain);
        current.eqIn = endOfGlide(current.eqIn + (targetValues.eqIn - current.eqIn) * coefficient,
                                  targetValues.eqIn);
    }
}

} // namespace QBK
