#pragma once

// Vector operations of the wet path for arm64 (NEON, which every arm64 CPU has): a pair is one
// 128-bit register, a quad two of them, and products are added with a single rounding, as in
// the AVX2 kernels. Included through SimdBaseline.h.

#include "SimdLanes.h"
#include "TubeCurves.h"

#include <arm_neon.h>

namespace QBK::WetPath
{
namespace
{

using Pair = float64x2_t;

KERNEL_INLINE Pair pairLoad(const double* p)
{
    return vld1q_f64(p);
}
KERNEL_INLINE void pairStore(double* p, Pair v)
{
    vst1q_f64(p, v);
}
KERNEL_INLINE Pair splat(double x)
{
    return vdupq_n_f64(x);
}
KERNEL_INLINE Pair mulAdd(Pair a, Pair b, Pair c)
{
    return vfmaq_f64(c, a, b);
}
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return vfmsq_f64(c, a, b);
}
// -(a * b) - c
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c)
{
    return vfmsq_f64(vnegq_f64(c), a, b);
}
// (a > b) ? a : b lane by lane, so a NaN in `a` gives `b`. (NEON's own maximum would pass the
// NaN on.)
KERNEL_INLINE Pair greaterOr(Pair a, Pair b)
{
    return vbslq_f64(vcgtq_f64(a, b), a, b);
}
// (a < b) ? a : b lane by lane.
KERNEL_INLINE Pair lessOr(Pair a, Pair b)
{
    return vbslq_f64(vcltq_f64(a, b), a, b);
}

// value[i] + slope[i] * (p - i), i = trunc(p), for a position p already inside the curve.
KERNEL_INLINE Pair interpolate(const TubeCurve& curve, Pair position)
{
    const int64x2_t index = vcvtq_s64_f64(position);
    const Pair fraction = vsubq_f64(position, vcvtq_f64_s64(index));
    const Pair point0 = vld1q_f64(&curve.points[vgetq_lane_s64(index, 0)].value);
    const Pair point1 = vld1q_f64(&curve.points[vgetq_lane_s64(index, 1)].value);
    const Pair value = vzip1q_f64(point0, point1);
    const Pair slope = vzip2q_f64(point0, point1);
    return mulAdd(slope, fraction, value);
}

// Lane 0 to `left[i]`, lane 1 to `right[i]` unless `right` is null.
KERNEL_INLINE void storeLanes(Pair out, double* left, double* right, int i)
{
    vst1q_lane_f64(left + i, out, 0);
    if (right != nullptr)
        vst1q_lane_f64(right + i, out, 1);
}

KERNEL_INLINE void storeLanes(Pair out, float* left, float* right, int i)
{
    const float32x2_t rounded = vcvt_f32_f64(out);
    vst1_lane_f32(left + i, rounded, 0);
    if (right != nullptr)
        vst1_lane_f32(right + i, rounded, 1);
}

} // namespace
} // namespace QBK::WetPath

#include "SimdPairLanes.h"
