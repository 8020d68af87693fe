#pragma once

// Vector operations of the wet path for every x86-64 CPU (SSE2). A quad is two pairs.
// Everything lives in an unnamed namespace: the AVX2 build defines the same names differently.

#include "TubeCurves.h"

#include <emmintrin.h>

namespace QBK::WetPath
{
namespace
{

using Pair = __m128d;

struct Quad
{
    __m128d lo, hi;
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
    return _mm_add_pd(_mm_mul_pd(a, b), c);
}
inline Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return _mm_sub_pd(c, _mm_mul_pd(a, b));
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
    return {_mm_setzero_pd(), _mm_setzero_pd()};
}
inline Quad quadLoad(const double* p)
{
    return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)};
}
inline Quad quadBroadcastPair(const double* p)
{
    const Pair v = _mm_loadu_pd(p);
    return {v, v};
}
inline void quadStore(double* p, Quad v)
{
    _mm_storeu_pd(p, v.lo);
    _mm_storeu_pd(p + 2, v.hi);
}
inline Quad mulAdd(Quad a, Quad b, Quad c)
{
    return {mulAdd(a.lo, b.lo, c.lo), mulAdd(a.hi, b.hi, c.hi)};
}
inline Pair lowHalf(Quad v)
{
    return v.lo;
}
inline Pair sumOfHalves(Quad v)
{
    return _mm_add_pd(v.lo, v.hi);
}

// value[i] + slope[i] * (p - i), i = trunc(p), for a position p already inside the curve.
inline Pair interpolate(const TubeCurve& curve, Pair position)
{
    const __m128i index = _mm_cvttpd_epi32(position);
    const Pair fraction = _mm_sub_pd(position, _mm_cvtepi32_pd(index));
    const int i0 = _mm_cvtsi128_si32(index);
    const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1));
    const Pair value = _mm_setr_pd(curve.value[i0], curve.value[i1]);
    const Pair slope = _mm_setr_pd(curve.slope[i0], curve.slope[i1]);
    return mulAdd(slope, fraction, value);
}

} // namespace
} // namespace QBK::WetPath
