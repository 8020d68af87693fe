#pragma once

// Vector operations of the wet path for CPUs with AVX2 and FMA: a quad is one 256-bit register
// and products are added with a single rounding. Tube lookups load their two lanes one by one:
// the gather instructions measured slower here.
// Everything lives in an unnamed namespace: the baseline build defines the same names
// differently.

#include "SimdLanes.h"
#include "TubeCurves.h"

#include <immintrin.h>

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
    return _mm_fmadd_pd(a, b, c);
}
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return _mm_fnmadd_pd(a, b, c);
}
// -(a * b) - c
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c)
{
    return _mm_fnmsub_pd(a, b, c);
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
    const unsigned long long both = static_cast<unsigned long long>(_mm_cvtsi128_si64(index));
    const Pair point0 = _mm_load_pd(&curve.points[static_cast<unsigned>(both)].value);
    const Pair point1 = _mm_load_pd(&curve.points[static_cast<unsigned>(both >> 32)].value);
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

namespace QBK::WetPath
{
namespace
{

// A quad is one 256-bit register.
struct Avx2Quad
{
    __m256d v;
};

template <> struct LaneOps<4>
{
    using V = Avx2Quad;
    static constexpr bool native = true;

    static KERNEL_INLINE V zero() { return {_mm256_setzero_pd()}; }
    static KERNEL_INLINE V load(const double* p) { return {_mm256_loadu_pd(p)}; }
    static KERNEL_INLINE void store(double* p, V v) { _mm256_storeu_pd(p, v.v); }
    static KERNEL_INLINE V broadcastPair(const double* p)
    {
        return {_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p))};
    }
    static KERNEL_INLINE V mulAdd(V a, V b, V c) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }
    static KERNEL_INLINE V add(V a, V b) { return {_mm256_add_pd(a.v, b.v)}; }
    static KERNEL_INLINE Pair sumOfPairs(V v)
    {
        return _mm_add_pd(_mm256_castpd256_pd128(v.v), _mm256_extractf128_pd(v.v, 1));
    }
    static KERNEL_INLINE Pair lowPair(V v) { return _mm256_castpd256_pd128(v.v); }
};

} // namespace
} // namespace QBK::WetPath
