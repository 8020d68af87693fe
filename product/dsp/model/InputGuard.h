#pragma once

#include <algorithm>
#include <cmath>

// What the engine does with input no signal chain can play.
namespace QBK::InputGuard
{

// A sample that is not a number (NaN, plus or minus infinity) is played as silence, on the dry
// path as on the wet one: passed on, it would poison every plug-in after ours, and in the
// network's state it would silence the wet path for good.
inline double finiteOrSilence(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

// The network's input is held within +80 dBFS. From about +72 dBFS on every setting drives the
// first tube stage to the end of its curve, so the ceiling changes nothing the stages could
// play; it bounds what the network holds after a burst far above full scale (a host's wrong gain,
// an upstream plug-in that blew up), which otherwise keeps the stages saturated for as long as
// the network's slowest mode takes to decay: seconds to minutes with an amount just above 0.
constexpr double wetCeiling = 1e4;

// A finite sample as the network takes it.
inline double belowCeiling(double x)
{
    return std::clamp(x, -wetCeiling, wetCeiling);
}

inline double wetInput(double x)
{
    return belowCeiling(finiteOrSilence(x));
}

} // namespace QBK::InputGuard
