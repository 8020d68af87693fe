// The first and the last step of a channel pair's chunk: the input guard on the way in (see
// InputGuard.h), the wet path against the delayed dry signal (OutputGlide's gains) on the way
// out, for the instruction set WetPathKernels.inl was included with.

#include "InputGuard.h"

namespace QBK::WetPath
{
namespace
{

// Both lanes in one vector; every back-end's pair is one of the compiler's vector types, whose
// comparisons and selections are written the same everywhere. x * 0 is 0 for every finite x
// and not a number otherwise.
template <typename Sample>
KERNEL_INLINE void guardPair(const Sample* left, const Sample* right, int i, double* dry,
                             double* wet)
{
    const Pair x{static_cast<double>(left[i]),
                 right == nullptr ? 0.0 : static_cast<double>(right[i])};
    const Pair silence = splat(0.0);
    const Pair played = x * silence == silence ? x : silence;
    pairStore(dry + 2 * i, played);
    pairStore(wet + 2 * i, lessOr(greaterOr(played, splat(-InputGuard::wetCeiling)),
                                  splat(InputGuard::wetCeiling)));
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

KERNEL_INLINE Pair mixed(const MixJob& job, int i, Pair wetGain, Pair power)
{
    const Pair dry = pairLoad(job.dry + 2 * i);
    const Pair wet = pairLoad(job.decimated + 2 * i) * wetGain;
    return mulAdd(wet - dry, power, dry);
}

template <typename Sample> void mix(const MixJob& job, Sample* left, Sample* right)
{
    if (job.glideStep == 0)
    {
        const Pair wetGain = splat(job.wetGain[0]), power = splat(job.power[0]);
        for (int i = 0; i < job.count; ++i)
            storeLanes(mixed(job, i, wetGain, power), left, right, i);
        return;
    }
    for (int i = 0; i < job.count; ++i)
        storeLanes(mixed(job, i, splat(job.wetGain[i]), splat(job.power[i])), left, right, i);
}

} // namespace
} // namespace QBK::WetPath
