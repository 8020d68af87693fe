#pragma once

// Vector operations of the wet path in plain C++, for architectures without a back-end of their
// own: the compiler's generic vectors, which it maps to whatever the target has. Same arithmetic
// as the SSE2 kernels (a product and a sum rounded apart). Included through SimdBaseline.h.

#include "TubeCurves.h"

// Every helper is inlined: a call would make the caller spill its vector registers, the
// filters' states among them.
#define KERNEL_INLINE inline __attribute__((always_inline))

namespace QBK::WetPath
{
namespace
{

typedef double Pair __attribute__((vector_size(16)));

struct Quad
{
    Pair lo, hi;
};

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

KERNEL_INLINE Quad quadZero()
{
    return {splat(0.0), splat(0.0)};
}
KERNEL_INLINE Quad quadLoad(const double* p)
{
    return {pairLoad(p), pairLoad(p + 2)};
}
KERNEL_INLINE Quad quadBroadcastPair(const double* p)
{
    const Pair v = pairLoad(p);
    return {v, v};
}
KERNEL_INLINE void quadStore(double* p, Quad v)
{
    pairStore(p, v.lo);
    pairStore(p + 2, v.hi);
}
KERNEL_INLINE Quad mulAdd(Quad a, Quad b, Quad c)
{
    return {mulAdd(a.lo, b.lo, c.lo), mulAdd(a.hi, b.hi, c.hi)};
}
KERNEL_INLINE Quad quadAdd(Quad a, Quad b)
{
    return {a.lo + b.lo, a.hi + b.hi};
}
KERNEL_INLINE Pair lowHalf(Quad v)
{
    return v.lo;
}
KERNEL_INLINE Pair sumOfHalves(Quad v)
{
    return v.lo + v.hi;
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
