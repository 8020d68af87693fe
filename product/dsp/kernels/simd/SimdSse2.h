#pragma once

// Vector operations of the wet path for every x86-64 CPU (SSE2): a pair is one register, wider
// vectors are pairs doubled (SimdLanes.h).
// Everything lives in an unnamed namespace: the AVX2 build defines the same names differently.
// Included through SimdBaseline.h.

#include "SimdX86Pair.h"

namespace QBK::WetPath
{
namespace
{

// Products and sums rounded one after the other: SSE2 has no fused multiply-add.
KERNEL_INLINE Pair mulAdd(Pair a, Pair b, Pair c)
{
    return _mm_add_pd(_mm_mul_pd(a, b), c);
}
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return _mm_sub_pd(c, _mm_mul_pd(a, b));
}
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c)
{
    return _mm_sub_pd(_mm_setzero_pd(), _mm_add_pd(_mm_mul_pd(a, b), c));
}

KERNEL_INLINE CurveRows curveRows(const TubeCurve& curve, __m128i index)
{
    const int i0 = _mm_cvtsi128_si32(index);
    const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1));
    return {&curve.points[i0], &curve.points[i1]};
}

} // namespace
} // namespace QBK::WetPath

#include "SimdPairLanes.h"
