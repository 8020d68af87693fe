#pragma once

// Vector operations of the wet path in plain C++, for architectures without a back-end of their
// own: the compiler's generic vectors, which it maps to whatever the target has. Same arithmetic
// as the SSE2 kernels (a product and a sum rounded apart). Included through SimdBaseline.h.

#include "SimdLanes.h"
#include "TubeCurves.h"

namespace QBK::WetPath
{
namespace
{

typedef double Pair __attribute__((vector_size(16)));

KERNEL_INLINE Pair pairLoad(const double* p)
{
    return Pair{p[0], p[1]};
}
KERNEL_INLINE void pairStore(double* p, Pair v)
{
    p[0] = v[0];
    p[1] = v[1];
}
KERNEL_INLINE Pair splat(double x)
{
    return Pair{x, x};
}
KERNEL_INLINE Pair mulAdd(Pair a, Pair b, Pair c)
{
    return a * b + c;
}
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return c - a * b;
}
// -(a * b) - c
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c)
{
    return splat(0.0) - (a * b + c);
}
// (a > b) ? a : b lane by lane, so a NaN in `a` gives `b`.
KERNEL_INLINE Pair greaterOr(Pair a, Pair b)
{
    return Pair{a[0] > b[0] ? a[0] : b[0], a[1] > b[1] ? a[1] : b[1]};
}
// (a < b) ? a : b lane by lane.
KERNEL_INLINE Pair lessOr(Pair a, Pair b)
{
    return Pair{a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1]};
}

// value[i] + slope[i] * (p - i), i = trunc(p), for a position p already inside the curve.
KERNEL_INLINE Pair interpolate(const TubeCurve& curve, Pair position)
{
    const int i0 = static_cast<int>(position[0]);
    const int i1 = static_cast<int>(position[1]);
    const Pair fraction = position - Pair{static_cast<double>(i0), static_cast<double>(i1)};
    const Pair value = Pair{curve.points[i0].value, curve.points[i1].value};
    const Pair slope = Pair{curve.points[i0].slope, curve.points[i1].slope};
    return mulAdd(slope, fraction, value);
}

// Lane 0 to `left[i]`, lane 1 to `right[i]` unless `right` is null.
template <typename Sample>
KERNEL_INLINE void storeLanes(Pair out, Sample* left, Sample* right, int i)
{
    left[i] = static_cast<Sample>(out[0]);
    if (right != nullptr)
        right[i] = static_cast<Sample>(out[1]);
}

} // namespace
} // namespace QBK::WetPath

#include "SimdPairLanes.h"
