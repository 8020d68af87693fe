#pragma once

// The back-end's pair as a lane type (see SimdLanes.h), from the pair operations the back-end
// defined before including this file.

#include "SimdLanes.h"

namespace QBK::WetPath
{
namespace
{

template <> struct LaneOps<2>
{
    using V = Pair;
    static constexpr bool native = true;

    static KERNEL_INLINE V zero() { return splat(0.0); }
    static KERNEL_INLINE V load(const double* p) { return pairLoad(p); }
    static KERNEL_INLINE void store(double* p, V v) { pairStore(p, v); }
    static KERNEL_INLINE V broadcastPair(const double* p) { return pairLoad(p); }
    static KERNEL_INLINE V mulAdd(V a, V b, V c) { return QBK::WetPath::mulAdd(a, b, c); }
    static KERNEL_INLINE V add(V a, V b) { return a + b; }
    static KERNEL_INLINE V sumOfPairs(V v) { return v; }
    static KERNEL_INLINE V lowPair(V v) { return v; }
};

} // namespace
} // namespace QBK::WetPath

namespace QBK::WetPath
{
namespace
{

// The pair's channel operations (see ChannelOps in SimdLanes.h), from the back-end's pair
// operations and the compiler's vector operators, which every back-end's pair has.
template <> struct ChannelOps<2>
{
    using V = Pair;

    static KERNEL_INLINE void interleave(V a, V b, V& first, V& second)
    {
        first = V{a[0], b[0]};
        second = V{a[1], b[1]};
    }
    // Two pairs swap their crossed lanes either way.
    static KERNEL_INLINE void deinterleave(V first, V second, V& a, V& b)
    {
        interleave(first, second, a, b);
    }
    static KERNEL_INLINE V mul(V a, V b) { return a * b; }
    static KERNEL_INLINE V sub(V a, V b) { return a - b; }
    static KERNEL_INLINE V greaterOr(V a, V b) { return QBK::WetPath::greaterOr(a, b); }
    static KERNEL_INLINE V lessOr(V a, V b) { return QBK::WetPath::lessOr(a, b); }
    // x * 0 is 0 for every finite x and not a number otherwise.
    static KERNEL_INLINE V finiteOrZero(V x)
    {
        const V zero = splat(0.0);
        return x * zero == zero ? x : zero;
    }
    static KERNEL_INLINE V loadSamples(const double* p) { return pairLoad(p); }
    static KERNEL_INLINE V loadSamples(const float* p)
    {
        return V{static_cast<double>(p[0]), static_cast<double>(p[1])};
    }
    static KERNEL_INLINE void storeSamples(double* p, V v) { pairStore(p, v); }
    static KERNEL_INLINE void storeSamples(float* p, V v)
    {
        p[0] = static_cast<float>(v[0]);
        p[1] = static_cast<float>(v[1]);
    }
};

} // namespace
} // namespace QBK::WetPath

// ---------------------------------------------------------------------------------------------
// The operations the shaping stages (StageKernels.inl) are written against, on a vector of
// `Width` doubles whatever its lanes carry: the two channels of a pair, or one channel's samples
// across the lanes (MonoShapingKernels.inl), with the moves of a pipeline that runs a filter's
// sections in different lanes. Lane by lane each is exactly the pair's operation. This primary
// template builds them from two of half the width; a back-end that holds a wider vector in one
// register specialises its width.
namespace QBK::WetPath
{
namespace
{

template <int Width> struct StageOps
{
    using HalfOps = StageOps<Width / 2>;
    using V = typename LaneOps<Width>::V;

    static KERNEL_INLINE V splatAll(double x)
    {
        const auto half = HalfOps::splatAll(x);
        return {half, half};
    }
    static KERNEL_INLINE V add(V a, V b)
    {
        return {HalfOps::add(a.lo, b.lo), HalfOps::add(a.hi, b.hi)};
    }
    static KERNEL_INLINE V subtract(V a, V b)
    {
        return {HalfOps::subtract(a.lo, b.lo), HalfOps::subtract(a.hi, b.hi)};
    }
    static KERNEL_INLINE V multiply(V a, V b)
    {
        return {HalfOps::multiply(a.lo, b.lo), HalfOps::multiply(a.hi, b.hi)};
    }
    static KERNEL_INLINE V mulAdd(V a, V b, V c)
    {
        return {HalfOps::mulAdd(a.lo, b.lo, c.lo), HalfOps::mulAdd(a.hi, b.hi, c.hi)};
    }
    static KERNEL_INLINE V negMulAdd(V a, V b, V c)
    {
        return {HalfOps::negMulAdd(a.lo, b.lo, c.lo), HalfOps::negMulAdd(a.hi, b.hi, c.hi)};
    }
    // {x[0], v[0], v[1], ...}: every lane moves up by one, lane 0 of `x` comes in.
    static KERNEL_INLINE V shiftIn(V v, Pair x)
    {
        return {HalfOps::shiftIn(v.lo, x),
                HalfOps::shiftIn(v.hi, HalfOps::lane(v.lo, Width / 2 - 1))};
    }
    // Lane k from `b` where bit k of `Mask` is set, else from `a`.
    template <int Mask> static KERNEL_INLINE V blend(V a, V b)
    {
        constexpr int half = Width / 2;
        return {HalfOps::template blend<Mask&((1 << half) - 1)>(a.lo, b.lo),
                HalfOps::template blend<(Mask >> half)>(a.hi, b.hi)};
    }
    // (x > low ? x : low) < high ? ... : high, so a NaN gives `low`.
    static KERNEL_INLINE V clamp(V x, V low, V high)
    {
        return {HalfOps::clamp(x.lo, low.lo, high.lo), HalfOps::clamp(x.hi, low.hi, high.hi)};
    }
    static KERNEL_INLINE V interpolate(const TubeCurve& curve, V position)
    {
        return {HalfOps::interpolate(curve, position.lo), HalfOps::interpolate(curve, position.hi)};
    }
    // Lane 0 of each of `Width` pairs, in order.
    static KERNEL_INLINE V gather(const Pair* lanes)
    {
        return {HalfOps::gather(lanes), HalfOps::gather(lanes + Width / 2)};
    }
    // Lane `k` in lane 0 of a pair (k known when the kernel compiles, after unrolling).
    static KERNEL_INLINE Pair lane(V v, int k)
    {
        return k < Width / 2 ? HalfOps::lane(v.lo, k) : HalfOps::lane(v.hi, k - Width / 2);
    }
    // Lane `k` in every lane (k known when the kernel compiles, after unrolling).
    static KERNEL_INLINE V broadcastLane(V v, int k)
    {
        const auto every = HalfOps::splatAll(lane(v, k)[0]);
        return {every, every};
    }
    // {a[0], b[0], a[2], b[2]}: the lower lane of each pair of lanes, `a`'s then `b`'s.
    static KERNEL_INLINE V interleaveLow(V a, V b)
    {
        static_assert(Width == 4, "two pairs of lanes");
        return {HalfOps::interleaveLow(a.lo, b.lo), HalfOps::interleaveLow(a.hi, b.hi)};
    }
    // {a[2], a[3], b[2], b[3]}: the upper halves of both.
    static KERNEL_INLINE V upperHalves(V a, V b)
    {
        static_assert(Width == 4, "two pairs of lanes");
        return {a.hi, b.hi};
    }
    // {a[K], b[K], c[K], d[K]}: lane K of four vectors side by side.
    template <int K> static KERNEL_INLINE V laneOfEach(V a, V b, V c, V d)
    {
        static_assert(Width == 4, "four vectors fill the lanes of one");
        const Pair lanes[4] = {lane(a, K), lane(b, K), lane(c, K), lane(d, K)};
        return gather(lanes);
    }
};

template <> struct StageOps<2>
{
    using V = Pair;

    static KERNEL_INLINE V splatAll(double x) { return splat(x); }
    static KERNEL_INLINE V add(V a, V b) { return a + b; }
    static KERNEL_INLINE V subtract(V a, V b) { return a - b; }
    static KERNEL_INLINE V multiply(V a, V b) { return a * b; }
    static KERNEL_INLINE V mulAdd(V a, V b, V c) { return QBK::WetPath::mulAdd(a, b, c); }
    static KERNEL_INLINE V negMulAdd(V a, V b, V c) { return QBK::WetPath::negMulAdd(a, b, c); }
    static KERNEL_INLINE V negMulSub(V a, V b, V c) { return QBK::WetPath::negMulSub(a, b, c); }
    static KERNEL_INLINE V shiftIn(V v, Pair x) { return V{x[0], v[0]}; }
    template <int Mask> static KERNEL_INLINE V blend(V a, V b)
    {
        return V{(Mask & 1) != 0 ? b[0] : a[0], (Mask & 2) != 0 ? b[1] : a[1]};
    }
    static KERNEL_INLINE V clamp(V x, V low, V high) { return lessOr(greaterOr(x, low), high); }
    static KERNEL_INLINE V interpolate(const TubeCurve& curve, V position)
    {
        return QBK::WetPath::interpolate(curve, position);
    }
    static KERNEL_INLINE V gather(const Pair* lanes) { return V{lanes[0][0], lanes[1][0]}; }
    static KERNEL_INLINE V interleaveLow(V a, V b) { return V{a[0], b[0]}; }
    static KERNEL_INLINE Pair lane(V v, int k) { return k == 0 ? v : V{v[1], v[1]}; }
};

} // namespace
} // namespace QBK::WetPath
