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
