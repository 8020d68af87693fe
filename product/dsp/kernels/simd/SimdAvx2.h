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

namespace QBK::WetPath
{
namespace
{

// The quad's channel operations (see ChannelOps in SimdLanes.h) in one 256-bit register.
template <> struct ChannelOps<4>
{
    using V = Avx2Quad;

    static KERNEL_INLINE void interleave(V a, V b, V& first, V& second)
    {
        const __m256d low = _mm256_unpacklo_pd(a.v, b.v);  // a0 b0 a2 b2
        const __m256d high = _mm256_unpackhi_pd(a.v, b.v); // a1 b1 a3 b3
        first = {_mm256_permute2f128_pd(low, high, 0x20)};
        second = {_mm256_permute2f128_pd(low, high, 0x31)};
    }
    static KERNEL_INLINE void deinterleave(V first, V second, V& a, V& b)
    {
        const __m256d evens = _mm256_permute2f128_pd(first.v, second.v, 0x20); // a0 b0 a2 b2
        const __m256d odds = _mm256_permute2f128_pd(first.v, second.v, 0x31);  // a1 b1 a3 b3
        a = {_mm256_unpacklo_pd(evens, odds)};
        b = {_mm256_unpackhi_pd(evens, odds)};
    }
    static KERNEL_INLINE V mul(V a, V b) { return {_mm256_mul_pd(a.v, b.v)}; }
    static KERNEL_INLINE V sub(V a, V b) { return {_mm256_sub_pd(a.v, b.v)}; }
    static KERNEL_INLINE V greaterOr(V a, V b) { return {_mm256_max_pd(a.v, b.v)}; }
    static KERNEL_INLINE V lessOr(V a, V b) { return {_mm256_min_pd(a.v, b.v)}; }
    static KERNEL_INLINE V finiteOrZero(V x)
    {
        const __m256d zero = _mm256_setzero_pd();
        return {_mm256_and_pd(_mm256_cmp_pd(_mm256_mul_pd(x.v, zero), zero, _CMP_EQ_OQ), x.v)};
    }
    static KERNEL_INLINE V loadSamples(const double* p) { return {_mm256_loadu_pd(p)}; }
    static KERNEL_INLINE V loadSamples(const float* p)
    {
        return {_mm256_cvtps_pd(_mm_loadu_ps(p))};
    }
    static KERNEL_INLINE void storeSamples(double* p, V v) { _mm256_storeu_pd(p, v.v); }
    static KERNEL_INLINE void storeSamples(float* p, V v)
    {
        _mm_storeu_ps(p, _mm256_cvtpd_ps(v.v));
    }
};

} // namespace
} // namespace QBK::WetPath

// ---------------------------------------------------------------------------------------------
// One channel's samples across the lanes, four in one register (see SimdPairLanes.h). The
// lookups load their four rows one by one, as a pair's two; the indices become byte offsets
// (16 bytes a row) while still in the vector register, all four with one shift.
namespace QBK::WetPath
{
namespace
{

template <> struct StageOps<4>
{
    using V = Avx2Quad;

    static KERNEL_INLINE V splatAll(double x) { return {_mm256_set1_pd(x)}; }
    static KERNEL_INLINE V add(V a, V b) { return {_mm256_add_pd(a.v, b.v)}; }
    static KERNEL_INLINE V subtract(V a, V b) { return {_mm256_sub_pd(a.v, b.v)}; }
    static KERNEL_INLINE V multiply(V a, V b) { return {_mm256_mul_pd(a.v, b.v)}; }
    static KERNEL_INLINE V mulAdd(V a, V b, V c) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }
    static KERNEL_INLINE V negMulAdd(V a, V b, V c) { return {_mm256_fnmadd_pd(a.v, b.v, c.v)}; }
    static KERNEL_INLINE V shiftIn(V v, Pair x)
    {
#ifdef __AVX512VL__
        // One lane-crossing move where the instruction set has it: {x0, v0, v1, v2}.
        const __m256i in = _mm256_castpd_si256(_mm256_broadcastsd_pd(x));
        return {_mm256_castsi256_pd(_mm256_alignr_epi64(_mm256_castpd_si256(v.v), in, 3))};
#else
        const __m256d up = _mm256_permute4x64_pd(v.v, 0x90); // {v0, v0, v1, v2}
        return {_mm256_blend_pd(up, _mm256_castpd128_pd256(x), 1)};
#endif
    }
    template <int Mask> static KERNEL_INLINE V blend(V a, V b)
    {
        return {_mm256_blend_pd(a.v, b.v, Mask)};
    }
    static KERNEL_INLINE V clamp(V x, V low, V high)
    {
        return {_mm256_min_pd(_mm256_max_pd(x.v, low.v), high.v)};
    }
    static KERNEL_INLINE V interpolate(const TubeCurve& curve, V position)
    {
        static_assert(sizeof(TubeCurve::Point) == 16, "a row is two doubles");
        const __m128i index = _mm256_cvttpd_epi32(position.v);
        const __m256d fraction = _mm256_sub_pd(position.v, _mm256_cvtepi32_pd(index));
        const __m128i offsets = _mm_slli_epi32(index, 4);
        const auto low = static_cast<unsigned long long>(_mm_cvtsi128_si64(offsets));
        const auto high = static_cast<unsigned long long>(_mm_extract_epi64(offsets, 1));
        const char* rows = reinterpret_cast<const char*>(curve.points);
        const auto row = [rows](unsigned long long offset)
        { return _mm_load_pd(reinterpret_cast<const double*>(rows + offset)); };
        const __m256d rows02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(row(low & 0xffffffffu)),
                                                    row(high & 0xffffffffu), 1);
        const __m256d rows13 =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(row(low >> 32)), row(high >> 32), 1);
        const __m256d value = _mm256_unpacklo_pd(rows02, rows13);
        const __m256d slope = _mm256_unpackhi_pd(rows02, rows13);
        return {_mm256_fmadd_pd(slope, fraction, value)};
    }
    static KERNEL_INLINE V gather(const Pair* lanes)
    {
        return {_mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpacklo_pd(lanes[0], lanes[1])),
                                     _mm_unpacklo_pd(lanes[2], lanes[3]), 1)};
    }
    static KERNEL_INLINE Pair lane(V v, int k)
    {
        const Pair half = k < 2 ? _mm256_castpd256_pd128(v.v) : _mm256_extractf128_pd(v.v, 1);
        return k % 2 == 0 ? half : _mm_unpackhi_pd(half, half);
    }
    static KERNEL_INLINE V broadcastLane(V v, int k)
    {
        switch (k)
        {
        case 0:
            return {_mm256_permute4x64_pd(v.v, 0x00)};
        case 1:
            return {_mm256_permute4x64_pd(v.v, 0x55)};
        case 2:
            return {_mm256_permute4x64_pd(v.v, 0xaa)};
        default:
            return {_mm256_permute4x64_pd(v.v, 0xff)};
        }
    }
    static KERNEL_INLINE V interleaveLow(V a, V b)
    {
        return {_mm256_unpacklo_pd(a.v, b.v)};
    }
    static KERNEL_INLINE V upperHalves(V a, V b)
    {
        return {_mm256_permute2f128_pd(a.v, b.v, 0x31)};
    }
    template <int K> static KERNEL_INLINE V laneOfEach(V a, V b, V c, V d)
    {
        constexpr int halves = K < 2 ? 0x20 : 0x31; // the lower or the upper halves of both
        const __m256d ac = _mm256_permute2f128_pd(a.v, c.v, halves);
        const __m256d bd = _mm256_permute2f128_pd(b.v, d.v, halves);
        return {K % 2 == 0 ? _mm256_unpacklo_pd(ac, bd) : _mm256_unpackhi_pd(ac, bd)};
    }
};

// Four quads from `sums` on, each the four partial sums of one output, stored as the four
// outputs, each added up as (s0 + s2) + (s1 + s3): in registers, the pairs (s0 + s2, s1 + s3) of
// two quads side by side, then the two sums of each pair, then the outputs put in order.
KERNEL_INLINE void storeSumsOfQuads(const Avx2Quad* sums, double* out)
{
    const auto pairSums = [](Avx2Quad a, Avx2Quad b)
    {
        return _mm256_add_pd(_mm256_permute2f128_pd(a.v, b.v, 0x20),
                             _mm256_permute2f128_pd(a.v, b.v, 0x31));
    };
    const __m256d outputs0213 =
        _mm256_hadd_pd(pairSums(sums[0], sums[1]), pairSums(sums[2], sums[3]));
    _mm256_storeu_pd(out, _mm256_permute4x64_pd(outputs0213, 0xd8)); // lanes 0, 2, 1, 3
}

} // namespace
} // namespace QBK::WetPath
