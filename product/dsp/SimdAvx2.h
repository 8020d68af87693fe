#pragma once

// Vector operations of the wet path for CPUs with AVX2 and FMA: a quad is one 256-bit register,
// products are added with a single rounding, and tube lookups gather their two lanes at once.
// Everything lives in an unnamed namespace: the baseline build defines the same names
// differently.

#include "TubeCurves.h"

#include <immintrin.h>

namespace QBK::WetPath
{
namespace
{

using Pair = __m128d;

struct Quad
{
    __m256d v;
};

inline Pair pairLoad(const double* p)
{
    return _mm_loadu_pd(p);
}
inline void pairStore(double* p, Pair v)
{
    _mm_storeu_pd(p, v);
}
inline Pair splat(double x)
{
    return _mm_set1_pd(x);
}
inline Pair mulAdd(Pair a, Pair b, Pair c)
{
    return _mm_fmadd_pd(a, b, c);
}
inline Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return _mm_fnmadd_pd(a, b, c);
}
// (a > b) ? a : b lane by lane, so a NaN in `a` gives `b`.
inline Pair greaterOr(Pair a, Pair b)
{
    return _mm_max_pd(a, b);
}
// (a < b) ? a : b lane by lane.
inline Pair lessOr(Pair a, Pair b)
{
    return _mm_min_pd(a, b);
}

inline Quad quadZero()
{
    return {_mm256_setzero_pd()};
}
inline Quad quadLoad(const double* p)
{
    return {_mm256_loadu_pd(p)};
}
inline Quad quadBroadcastPair(const double* p)
{
    return {_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p))};
}
inline void quadStore(double* p, Quad v)
{
    _mm256_storeu_pd(p, v.v);
}
inline Quad mulAdd(Quad a, Quad b, Quad c)
{
    return {_mm256_fmadd_pd(a.v, b.v, c.v)};
}
inline Pair lowHalf(Quad v)
{
    return _mm256_castpd256_pd128(v.v);
}
inline Pair sumOfHalves(Quad v)
{
    return _mm_add_pd(_mm256_castpd256_pd128(v.v), _mm256_extractf128_pd(v.v, 1));
}

// value[i] + slope[i] * (p - i), i = trunc(p), for a position p already inside the curve.
inline Pair interpolate(const TubeCurve& curve, Pair position)
{
    const __m128i index = _mm_cvttpd_epi32(position);
    const Pair fraction = _mm_sub_pd(position, _mm_cvtepi32_pd(index));
    // The masked form with an explicit source: the plain one starts from an undefined register.
    const Pair all = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    const Pair value = _mm_mask_i32gather_pd(_mm_setzero_pd(), curve.value, index, all, 8);
    const Pair slope = _mm_mask_i32gather_pd(_mm_setzero_pd(), curve.slope, index, all, 8);
    return mulAdd(slope, fraction, value);
}

} // namespace
} // namespace QBK::WetPath
