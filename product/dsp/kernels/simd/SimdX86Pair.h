#pragma once

// The pair operations every x86-64 back-end (SimdSse2.h, SimdAvx2.h) shares: a pair is one
// 128-bit register, loaded, stored, compared and stored to its channels by the same
// instructions whatever the set. What differs stays with the back-end, which defines it after
// including this file:
//   - mulAdd, negMulAdd and negMulSub: FMA adds the product with a single rounding, SSE2
//     rounds the product and then the sum;
//   - curveRows: how the two lanes' table indices leave the vector register.
// Everything lives in an unnamed namespace (SimdLanes.h).

#include "SimdLanes.h"
#include "TubeCurves.h"

#include <emmintrin.h>

namespace QBK::WetPath
{
namespace
{

using Pair = __m128d;

KERNEL_INLINE Pair pairLoad(const double* p)
{
    return _mm_loadu_pd(p);
}
KERNEL_INLINE void pairStore(double* p, Pair v)
{
    _mm_storeu_pd(p, v);
}
KERNEL_INLINE Pair splat(double x)
{
    return _mm_set1_pd(x);
}
// (a > b) ? a : b lane by lane, so a NaN in `a` gives `b`.
KERNEL_INLINE Pair greaterOr(Pair a, Pair b)
{
    return _mm_max_pd(a, b);
}
// (a < b) ? a : b lane by lane.
KERNEL_INLINE Pair lessOr(Pair a, Pair b)
{
    return _mm_min_pd(a, b);
}

// The back-end's own, defined after this file.
KERNEL_INLINE Pair mulAdd(Pair a, Pair b, Pair c);
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c);
// -(a * b) - c
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c);

// The points of the curve at lane 0's and lane 1's index (32-bit integers, in the register's
// two low slots).
struct CurveRows
{
    const TubeCurve::Point* lane0;
    const TubeCurve::Point* lane1;
};
KERNEL_INLINE CurveRows curveRows(const TubeCurve& curve, __m128i index);

// value[i] + slope[i] * (p - i), i = trunc(p), for a position p already inside the curve.
KERNEL_INLINE Pair interpolate(const TubeCurve& curve, Pair position)
{
    const __m128i index = _mm_cvttpd_epi32(position);
    const Pair fraction = _mm_sub_pd(position, _mm_cvtepi32_pd(index));
    const CurveRows rows = curveRows(curve, index);
    const Pair point0 = _mm_load_pd(&rows.lane0->value);
    const Pair point1 = _mm_load_pd(&rows.lane1->value);
    const Pair value = _mm_unpacklo_pd(point0, point1);
    const Pair slope = _mm_unpackhi_pd(point0, point1);
    return mulAdd(slope, fraction, value);
}

// Lane 0 to `left[i]`, lane 1 to `right[i]` unless `right` is null.
KERNEL_INLINE void storeLanes(Pair out, double* left, double* right, int i)
{
    _mm_storel_pd(left + i, out);
    if (right != nullptr)
        _mm_storeh_pd(right + i, out);
}

KERNEL_INLINE void storeLanes(Pair out, float* left, float* right, int i)
{
    const __m128 rounded = _mm_cvtpd_ps(out);
    _mm_store_ss(left + i, rounded);
    if (right != nullptr)
        _mm_store_ss(right + i, _mm_shuffle_ps(rounded, rounded, 1));
}

} // namespace
} // namespace QBK::WetPath
