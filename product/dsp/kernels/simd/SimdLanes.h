#pragma once

// The lane types the kernels are written against, shared by every back-end. A back-end
// (SimdSse2.h, SimdNeon.h, SimdPortable.h, SimdAvx2.h, SimdAvx512.h) includes this file first,
// defines the pair, two doubles (lane 0 and lane 1 of a channel pair), and the operations on
// it, then includes SimdPairLanes.h, and specialises LaneOps for each wider vector its
// instruction set holds in one register. Every wider vector it does not hold is built here from
// two of half its width, with the same arithmetic lane by lane, so each back-end writes only
// what its instructions do differently. The kernels name the lane types Pair, Quad and Octo
// (2, 4 and 8 doubles), and ask LaneOps<width>::native whether a width is worth its own kernel.
//
// Everything lives in an unnamed namespace: each kernel set's translation unit includes one
// back-end, and the same names mean different code in each.

// Every helper is inlined: a call would make the caller spill its vector registers, the
// filters' states among them.
#define KERNEL_INLINE inline __attribute__((always_inline))

namespace QBK::WetPath
{
namespace
{

// The vector of `Width` doubles and the operations the oversampling filters use on it. This
// primary template keeps it as two of half the width (the low half holds the earlier doubles in
// memory); a back-end specialises the widths it holds in one register.
template <int Width> struct LaneOps
{
    using HalfOps = LaneOps<Width / 2>;
    using Half = typename HalfOps::V;
    struct V
    {
        Half lo, hi;
    };
    static constexpr bool native = false;

    static KERNEL_INLINE V zero() { return {HalfOps::zero(), HalfOps::zero()}; }
    static KERNEL_INLINE V load(const double* p)
    {
        return {HalfOps::load(p), HalfOps::load(p + Width / 2)};
    }
    static KERNEL_INLINE void store(double* p, V v)
    {
        HalfOps::store(p, v.lo);
        HalfOps::store(p + Width / 2, v.hi);
    }
    // One pair repeated in every pair of the vector.
    static KERNEL_INLINE V broadcastPair(const double* p)
    {
        const Half half = HalfOps::broadcastPair(p);
        return {half, half};
    }
    static KERNEL_INLINE V mulAdd(V a, V b, V c)
    {
        return {HalfOps::mulAdd(a.lo, b.lo, c.lo), HalfOps::mulAdd(a.hi, b.hi, c.hi)};
    }
    static KERNEL_INLINE V add(V a, V b)
    {
        return {HalfOps::add(a.lo, b.lo), HalfOps::add(a.hi, b.hi)};
    }
    // The vector's pairs added up (lane 0 with lane 0, lane 1 with lane 1). Every back-end's
    // pair is one of the compiler's vector types, which add with +.
    static KERNEL_INLINE auto sumOfPairs(V v)
    {
        return HalfOps::sumOfPairs(v.lo) + HalfOps::sumOfPairs(v.hi);
    }
    static KERNEL_INLINE auto lowPair(V v) { return HalfOps::lowPair(v.lo); }
};

template <typename V> constexpr int widthOf = static_cast<int>(sizeof(V) / sizeof(double));

// The kernels' spelling of the operations above, for the vectors wider than a pair (a pair has
// its own plain functions in each back-end).
template <typename V> KERNEL_INLINE V zero()
{
    return LaneOps<widthOf<V>>::zero();
}
template <typename V> KERNEL_INLINE V load(const double* p)
{
    return LaneOps<widthOf<V>>::load(p);
}
template <typename V> KERNEL_INLINE V broadcastPair(const double* p)
{
    return LaneOps<widthOf<V>>::broadcastPair(p);
}
template <typename V> KERNEL_INLINE void store(double* p, V v)
{
    LaneOps<widthOf<V>>::store(p, v);
}
template <typename V> KERNEL_INLINE V add(V a, V b)
{
    return LaneOps<widthOf<V>>::add(a, b);
}
template <typename V> KERNEL_INLINE V mulAdd(V a, V b, V c)
{
    return LaneOps<widthOf<V>>::mulAdd(a, b, c);
}
template <typename V> KERNEL_INLINE auto sumOfPairs(V v)
{
    return LaneOps<widthOf<V>>::sumOfPairs(v);
}
template <typename V> KERNEL_INLINE auto lowPair(V v)
{
    return LaneOps<widthOf<V>>::lowPair(v);
}

} // namespace
} // namespace QBK::WetPath

namespace QBK::WetPath
{
namespace
{

// What the first and the last step of a chunk (MixKernels.inl) do with vectors of `Width`
// doubles besides LaneOps: two channels, each with consecutive samples in a vector, turned into
// lane pairs and back, the input guard's tests and the mix's products, each rounded as written.
// This primary template works on the two halves of LaneOps<Width>::V; SimdPairLanes.h defines
// the pair's operations, and a back-end specialises the widths it holds in one register.
template <int Width> struct ChannelOps
{
    using Half = ChannelOps<Width / 2>;
    using V = typename LaneOps<Width>::V;

    // `a` and `b` hold consecutive samples of lane 0 and of lane 1: `first` gets the pairs of
    // the first Width / 2 of them, `second` those of the rest.
    static KERNEL_INLINE void interleave(V a, V b, V& first, V& second)
    {
        Half::interleave(a.lo, b.lo, first.lo, first.hi);
        Half::interleave(a.hi, b.hi, second.lo, second.hi);
    }
    // The inverse of interleave.
    static KERNEL_INLINE void deinterleave(V first, V second, V& a, V& b)
    {
        Half::deinterleave(first.lo, first.hi, a.lo, b.lo);
        Half::deinterleave(second.lo, second.hi, a.hi, b.hi);
    }
    static KERNEL_INLINE V mul(V a, V b) { return {Half::mul(a.lo, b.lo), Half::mul(a.hi, b.hi)}; }
    static KERNEL_INLINE V sub(V a, V b) { return {Half::sub(a.lo, b.lo), Half::sub(a.hi, b.hi)}; }
    // (a > b) ? a : b and (a < b) ? a : b, lane by lane.
    static KERNEL_INLINE V greaterOr(V a, V b)
    {
        return {Half::greaterOr(a.lo, b.lo), Half::greaterOr(a.hi, b.hi)};
    }
    static KERNEL_INLINE V lessOr(V a, V b)
    {
        return {Half::lessOr(a.lo, b.lo), Half::lessOr(a.hi, b.hi)};
    }
    // x where x * 0 == 0 (x is finite), else 0.
    static KERNEL_INLINE V finiteOrZero(V x)
    {
        return {Half::finiteOrZero(x.lo), Half::finiteOrZero(x.hi)};
    }
    template <typename Sample> static KERNEL_INLINE V loadSamples(const Sample* p)
    {
        return {Half::loadSamples(p), Half::loadSamples(p + Width / 2)};
    }
    template <typename Sample> static KERNEL_INLINE void storeSamples(Sample* p, V v)
    {
        Half::storeSamples(p, v.lo);
        Half::storeSamples(p + Width / 2, v.hi);
    }
};

} // namespace
} // namespace QBK::WetPath

namespace QBK::WetPath
{
namespace
{

// The pairs at p and p + 2 each twice in a row (p[0] p[1] p[0] p[1] p[2] p[3] p[2] p[3] for an
// octo): two host samples of both lanes, each meeting two phases. A back-end that holds the
// vector in one register specialises it.
template <typename V> KERNEL_INLINE V pairsTwiceEach(const double* p)
{
    constexpr int half = widthOf<V> / 2;
    using Half = typename LaneOps<half>::V;
    return {broadcastPair<Half>(p), broadcastPair<Half>(p + 2)};
}

// The lower and the upper half of a vector.
template <typename V, typename Half> KERNEL_INLINE void splitHalves(V v, Half& lower, Half& upper)
{
    lower = v.lo;
    upper = v.hi;
}

// Four octos from `sums` on, each the four partial sums of two outputs (lanes 0 ... 3, then
// 4 ... 7), stored as the eight outputs they are, each added up as (s0 + s2) + (s1 + s3). An
// octo's two outputs are `Spacing` apart: 1 (octo k holds outputs 2k and 2k + 1) or 2 (octos hold
// outputs 0 and 2, 1 and 3, 4 and 6, 5 and 7). A back-end that holds an octo in one register
// overloads it.
template <int Spacing> constexpr int firstOutputOfOcto(int k)
{
    return Spacing == 1 ? 2 * k : 4 * (k / 2) + k % 2;
}

// One octo's two outputs, at `out` and `Spacing` after it.
template <int Spacing, typename V> KERNEL_INLINE void storeSumsOfOneOcto(V sum, double* out)
{
    alignas(64) double partial[8];
    store(partial, sum);
    out[0] = (partial[0] + partial[2]) + (partial[1] + partial[3]);
    out[Spacing] = (partial[4] + partial[6]) + (partial[5] + partial[7]);
}

template <int Spacing, typename V>
KERNEL_INLINE void storeSumsOfPartials(const V* sums, double* out)
{
    for (int k = 0; k < 4; ++k)
        storeSumsOfOneOcto<Spacing>(sums[k], out + firstOutputOfOcto<Spacing>(k));
}

} // namespace
} // namespace QBK::WetPath
