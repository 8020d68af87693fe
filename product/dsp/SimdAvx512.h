#pragma once

// Vector operations of the wet path for CPUs with AVX-512: those of SimdAvx2.h (compiled here
// with 32 vector registers), and an octo, one 512-bit register, for the oversampling filters.

#include "SimdAvx2.h"

namespace QBK::WetPath
{
namespace
{

struct Avx512Octo
{
    __m512d v;
};

template <> struct LaneOps<8>
{
    using V = Avx512Octo;
    static constexpr bool native = true;

    static KERNEL_INLINE V zero() { return {_mm512_setzero_pd()}; }
    static KERNEL_INLINE V load(const double* p) { return {_mm512_loadu_pd(p)}; }
    static KERNEL_INLINE void store(double* p, V v) { _mm512_storeu_pd(p, v.v); }
    static KERNEL_INLINE V broadcastPair(const double* p)
    {
        return {_mm512_maskz_broadcast_f64x2(0xff, _mm_loadu_pd(p))};
    }
    static KERNEL_INLINE V mulAdd(V a, V b, V c) { return {_mm512_fmadd_pd(a.v, b.v, c.v)}; }
    static KERNEL_INLINE V add(V a, V b) { return {_mm512_add_pd(a.v, b.v)}; }
    // The two quads first, then their halves. (Zero-masked extracts throughout: the plain ones,
    // the 256-bit cast among them, start from an undefined register.)
    static KERNEL_INLINE Pair sumOfPairs(V v)
    {
        const __m256d quad = _mm256_add_pd(_mm512_maskz_extractf64x4_pd(0xff, v.v, 0),
                                           _mm512_maskz_extractf64x4_pd(0xff, v.v, 1));
        return _mm_add_pd(_mm256_castpd256_pd128(quad), _mm256_extractf128_pd(quad, 1));
    }
    static KERNEL_INLINE Pair lowPair(V v) { return _mm512_castpd512_pd128(v.v); }
};

} // namespace
} // namespace QBK::WetPath

namespace QBK::WetPath
{
namespace
{

template <> KERNEL_INLINE Avx512Octo pairsTwiceEach<Avx512Octo>(const double* p)
{
    // Zero-masked, as in LaneOps<8>: the plain forms start from an undefined register.
    const __m512d both = _mm512_maskz_broadcast_f64x4(0xff, _mm256_loadu_pd(p));
    return {_mm512_maskz_shuffle_f64x2(0xff, both, both, 0x50)}; // 128-bit lanes 0, 0, 1, 1
}

template <> KERNEL_INLINE void splitHalves(Avx512Octo v, Avx2Quad& lower, Avx2Quad& upper)
{
    lower = {_mm512_maskz_extractf64x4_pd(0xff, v.v, 0)};
    upper = {_mm512_maskz_extractf64x4_pd(0xff, v.v, 1)};
}

} // namespace
} // namespace QBK::WetPath
