// The first and the last step of a channel pair's chunk: the input guard on the way in (see
// InputGuard.h), the wet path against the delayed dry signal (OutputGlide's gains) on the way
// out, for the instruction set WetPathKernels.inl was included with.

#include "InputGuard.h"

namespace QBK::WetPath
{
namespace
{

// Every back-end's pair is one of the compiler's vector types, whose comparisons and selections
// are written the same everywhere. x * 0 is 0 for every finite x and not a number otherwise.
KERNEL_INLINE Pair playable(Pair x)
{
    const Pair silence = splat(0.0);
    return x * silence == silence ? x : silence;
}

KERNEL_INLINE Pair heldWithinCeiling(Pair played)
{
    return lessOr(greaterOr(played, splat(-InputGuard::wetCeiling)), splat(InputGuard::wetCeiling));
}

// Both lanes in one vector.
template <typename Sample>
KERNEL_INLINE void guardPair(const Sample* left, const Sample* right, int i, double* dry,
                             double* wet)
{
    const Pair played = playable(
        Pair{static_cast<double>(left[i]), right == nullptr ? 0.0 : static_cast<double>(right[i])});
    pairStore(dry + 2 * i, played);
    pairStore(wet + 2 * i, heldWithinCeiling(played));
}

template <typename Sample>
void guardInput(const Sample* left, const Sample* right, int count, double* dry, double* wet)
{
    if (right == nullptr)
        for (int i = 0; i < count; ++i)
            guardPair<Sample>(left, nullptr, i, dry, wet);
    else
        for (int i = 0; i < count; ++i)
            guardPair(left, right, i, dry, wet);
}

KERNEL_INLINE Pair mixedFrom(Pair dry, Pair decimated, Pair wetGain, Pair power)
{
    const Pair wet = decimated * wetGain;
    return mulAdd(wet - dry, power, dry);
}

KERNEL_INLINE Pair mixed(const MixJob& job, int i)
{
    return mixedFrom(pairLoad(job.dry + 2 * i), pairLoad(job.decimated + 2 * i),
                     splat(job.wetGain[i]), splat(job.power[i]));
}

template <typename Sample> void mix(const MixJob& job, Sample* left, Sample* right)
{
    for (int i = 0; i < job.count; ++i)
        storeLanes(mixed(job, i), left, right, i);
}

} // namespace
} // namespace QBK::WetPath
