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

// In registers: the pairs (s0 + s2, s1 + s3) of two octos side by side, then the two sums of
// each pair, then the outputs put in order.
template <int Spacing> KERNEL_INLINE void storeSumsOfPartials(const Avx512Octo* sums, double* out)
{
    const auto pairSums = [](Avx512Octo a, Avx512Octo b)
    {
        // 128-bit lanes 0 and 2 of each plus lanes 1 and 3 of each.
        return _mm512_add_pd(_mm512_maskz_shuffle_f64x2(0xff, a.v, b.v, 0x88),
                             _mm512_maskz_shuffle_f64x2(0xff, a.v, b.v, 0xdd));
    };
    const __m512d first = pairSums(sums[0], sums[1]);  // the pairs of octos 0 and 1, in lane order
    const __m512d second = pairSums(sums[2], sums[3]); // those of octos 2 and 3
    const __m512d interleaved = _mm512_add_pd(_mm512_maskz_unpacklo_pd(0xff, first, second),
                                              _mm512_maskz_unpackhi_pd(0xff, first, second));
    // interleaved holds outputs 0, 4, 1, 5, 2, 6, 3, 7 at Spacing 1, and 0, 4, 2, 6, 1, 5, 3, 7
    // at Spacing 2.
    const __m512i order = Spacing == 1 ? _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0)
                                       : _mm512_set_epi64(7, 3, 5, 1, 6, 2, 4, 0);
    _mm512_storeu_pd(out, _mm512_maskz_permutexvar_pd(0xff, order, interleaved));
}

} // namespace
} // namespace QBK::WetPath
