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
