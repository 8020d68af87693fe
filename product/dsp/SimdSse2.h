#pragma once

// Vector operations of the wet path for every x86-64 CPU (SSE2): a pair is one register, wider
// vectors are pairs doubled (SimdLanes.h).
// Everything lives in an unnamed namespace: the AVX2 build defines the same names differently.
// Included through SimdBaseline.h.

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
KERNEL_INLINE Pair mulAdd(Pair a, Pair b, Pair c)
{
    return _mm_add_pd(_mm_mul_pd(a, b), c);
}
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return _mm_sub_pd(c, _mm_mul_pd(a, b));
}
// -(a * b) - c
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c)
{
    return _mm_sub_pd(_mm_setzero_pd(), _mm_add_pd(_mm_mul_pd(a, b), c));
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

// value[i] + slope[i] * (p - i), i = trunc(p), for a position p already inside the curve.
KERNEL_INLINE Pair interpolate(const TubeCurve& curve, Pair position)
{
    const __m128i index = _mm_cvttpd_epi32(position);
    const Pair fraction = _mm_sub_pd(position, _mm_cvtepi32_pd(index));
    const int i0 = _mm_cvtsi128_si32(index);
    const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1));
    const Pair point0 = _mm_load_pd(&curve.points[i0].value);
    const Pair point1 = _mm_load_pd(&curve.points[i1].value);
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

#include "SimdPairLanes.h"
