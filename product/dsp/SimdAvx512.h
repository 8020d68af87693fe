#pragma once

// Vector operations of the wet path for CPUs with AVX-512: those of SimdAvx2.h (compiled here
// with 32 vector registers), and an octo, one 512-bit register, for the oversampling filters.

#include "SimdAvx2.h"

#define TARVEL_KERNELS_HAVE_OCTO 1

namespace QBK::WetPath
{
namespace
{

struct Octo
{
    __m512d v;
};

KERNEL_INLINE Octo octoZero()
{
    return {_mm512_setzero_pd()};
}
KERNEL_INLINE Octo octoLoad(const double* p)
{
    return {_mm512_loadu_pd(p)};
}
KERNEL_INLINE void octoStore(double* p, Octo v)
{
    _mm512_storeu_pd(p, v.v);
}
KERNEL_INLINE Octo octoBroadcastPair(const double* p)
{
    return {_mm512_maskz_broadcast_f64x2(0xff, _mm_loadu_pd(p))};
}
KERNEL_INLINE Octo mulAdd(Octo a, Octo b, Octo c)
{
    return {_mm512_fmadd_pd(a.v, b.v, c.v)};
}
// The four pairs of an octo added up. (Zero-masked extracts throughout: the plain ones, the
// 256-bit cast among them, start from an undefined register.)
KERNEL_INLINE Pair sumOfPairs(Octo v)
{
    const __m256d quad = _mm256_add_pd(_mm512_maskz_extractf64x4_pd(0xff, v.v, 0),
                                       _mm512_maskz_extractf64x4_pd(0xff, v.v, 1));
    return _mm_add_pd(_mm256_castpd256_pd128(quad), _mm256_extractf128_pd(quad, 1));
}

} // namespace
} // namespace QBK::WetPath
