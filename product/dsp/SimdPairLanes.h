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

// ---------------------------------------------------------------------------------------------
// Curve lookups over consecutive samples of one channel (MonoShapingKernels.inl): the clamp, the
// lookup and the additions around them on a vector of `Width` samples, lane by lane exactly as
// on a pair. This primary template builds them from two of half the width; a back-end that
// holds a wider vector in one register specialises its width.
namespace QBK::WetPath
{
namespace
{

template <int Width> struct LookupOps
{
    using HalfOps = LookupOps<Width / 2>;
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
};

template <> struct LookupOps<2>
{
    using V = Pair;

    static KERNEL_INLINE V splatAll(double x) { return splat(x); }
    static KERNEL_INLINE V add(V a, V b) { return a + b; }
    static KERNEL_INLINE V subtract(V a, V b) { return a - b; }
    static KERNEL_INLINE V clamp(V x, V low, V high) { return lessOr(greaterOr(x, low), high); }
    static KERNEL_INLINE V interpolate(const TubeCurve& curve, V position)
    {
        return QBK::WetPath::interpolate(curve, position);
    }
    static KERNEL_INLINE V gather(const Pair* lanes) { return V{lanes[0][0], lanes[1][0]}; }
    static KERNEL_INLINE Pair lane(V v, int k) { return k == 0 ? v : V{v[1], v[1]}; }
};

} // namespace
} // namespace QBK::WetPath
