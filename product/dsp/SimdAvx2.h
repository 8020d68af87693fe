#pragma once

// Vector operations of the wet path for CPUs with AVX2 and FMA: a quad is one 256-bit register
// and products are added with a single rounding. Tube lookups load their two lanes one by one:
// the gather instructions measured slower here.
// Everything lives in an unnamed namespace: the baseline build defines the same names
// differently.

#include "SimdX86Pair.h"

#include <immintrin.h>

namespace QBK::WetPath
{
namespace
{

KERNEL_INLINE Pair mulAdd(Pair a, Pair b, Pair c)
{
    return _mm_fmadd_pd(a, b, c);
}
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return _mm_fnmadd_pd(a, b, c);
}
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c)
{
    return _mm_fnmsub_pd(a, b, c);
}

// Both 32-bit indices leave the register in one move.
KERNEL_INLINE CurveRows curveRows(const TubeCurve& curve, __m128i index)
{
    const unsigned long long both = static_cast<unsigned long long>(_mm_cvtsi128_si64(index));
    return {&curve.points[static_cast<unsigned>(both)],
            &curve.points[static_cast<unsigned>(both >> 32)]};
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
