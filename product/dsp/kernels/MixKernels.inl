// The first and the last step of a channel pair's chunk: the input guard on the way in (see
// InputGuard.h), the wet path against the delayed dry signal (OutputGlide's gains) on the way
// out, for the instruction set WetPathKernels.inl was included with.

#include "InputGuard.h"

namespace QBK::WetPath
{
namespace
{

// Both lanes in one vector.
template <typename Sample>
KERNEL_INLINE void guardPair(const Sample* left, const Sample* right, int i, double* dry,
                             double* wet)
{
    const Pair x{static_cast<double>(left[i]),
                 right == nullptr ? 0.0 : static_cast<double>(right[i])};
    const Pair played = ChannelOps<2>::finiteOrZero(x);
    pairStore(dry + 2 * i, played);
    pairStore(wet + 2 * i, lessOr(greaterOr(played, splat(-InputGuard::wetCeiling)),
                                  splat(InputGuard::wetCeiling)));
}

// Four host samples at once: each channel's four in a quad, turned into two quads of pairs, so
// that every lane of the guard's tests is used. The same tests as guardPair, so the same output.
using ChannelQuads = ChannelOps<4>;

struct WetBounds
{
    Quad bottom, top;
};

KERNEL_INLINE WetBounds wetBounds()
{
    static constexpr double top[2] = {InputGuard::wetCeiling, InputGuard::wetCeiling};
    static constexpr double bottom[2] = {-InputGuard::wetCeiling, -InputGuard::wetCeiling};
    return {broadcastPair<Quad>(bottom), broadcastPair<Quad>(top)};
}

KERNEL_INLINE void guardQuad(Quad x, const WetBounds& bounds, double* dry, double* wet)
{
    const Quad played = ChannelQuads::finiteOrZero(x);
    store(dry, played);
    store(wet, ChannelQuads::lessOr(ChannelQuads::greaterOr(played, bounds.bottom), bounds.top));
}

template <bool Stereo, typename Sample>
KERNEL_INLINE void guardFour(const Sample* left, const Sample* right, int i,
                             const WetBounds& bounds, double* dry, double* wet)
{
    const Quad a = ChannelQuads::loadSamples(left + i);
    const Quad b = Stereo ? ChannelQuads::loadSamples(right + i) : zero<Quad>();
    Quad first, second;
    ChannelQuads::interleave(a, b, first, second);
    guardQuad(first, bounds, dry + 2 * i, wet + 2 * i);
    guardQuad(second, bounds, dry + 2 * i + 4, wet + 2 * i + 4);
}

template <bool Stereo, typename Sample>
KERNEL_INLINE void guardChannels(const Sample* left, const Sample* right, int count, double* dry,
                                 double* wet)
{
    const WetBounds bounds = wetBounds();
    int i = 0;
    for (; i + 4 <= count; i += 4)
        guardFour<Stereo>(left, right, i, bounds, dry, wet);
    for (; i < count; ++i)
        guardPair<Sample>(left, Stereo ? right : nullptr, i, dry, wet);
}

template <typename Sample>
void guardInput(const Sample* left, const Sample* right, int count, double* dry, double* wet)
{
    if (right == nullptr)
        guardChannels<false>(left, right, count, dry, wet);
    else
        guardChannels<true>(left, right, count, dry, wet);
}

KERNEL_INLINE Pair mixed(const MixJob& job, int i, Pair wetGain, Pair power)
{
    const Pair dry = pairLoad(job.dry + 2 * i);
    const Pair wet = pairLoad(job.decimated + 2 * i) * wetGain;
    return mulAdd(wet - dry, power, dry);
}

// Two host samples of both lanes in a quad (the pairs at `dry` and `decimated`), mixed as
// `mixed` mixes a pair.
KERNEL_INLINE Quad mixedQuad(const double* dry, const double* decimated, Quad wetGain, Quad power)
{
    const Quad delayed = load<Quad>(dry);
    const Quad wet = ChannelQuads::mul(load<Quad>(decimated), wetGain);
    return mulAdd(ChannelQuads::sub(wet, delayed), power, delayed);
}

// While the glides rest: four host samples at once, turned back into each channel's samples.
template <bool Stereo, typename Sample>
KERNEL_INLINE void mixResting(const MixJob& job, Sample* left, Sample* right)
{
    const double wetGain[2] = {job.wetGain[0], job.wetGain[0]};
    const double power[2] = {job.power[0], job.power[0]};
    const Quad wetGains = broadcastPair<Quad>(wetGain), powers = broadcastPair<Quad>(power);
    // Held in locals: the stores below could alias the job as far as the compiler knows.
    const double* dry = job.dry;
    const double* decimated = job.decimated;
    const int count = job.count;
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Quad a, b;
        ChannelQuads::deinterleave(
            mixedQuad(dry + 2 * i, decimated + 2 * i, wetGains, powers),
            mixedQuad(dry + 2 * i + 4, decimated + 2 * i + 4, wetGains, powers), a, b);
        ChannelQuads::storeSamples(left + i, a);
        if constexpr (Stereo)
            ChannelQuads::storeSamples(right + i, b);
    }
    for (; i < count; ++i)
        storeLanes(mixed(job, i, pairLoad(wetGain), pairLoad(power)), left,
                   Stereo ? right : nullptr, i);
}

template <typename Sample> void mix(const MixJob& job, Sample* left, Sample* right)
{
    if (job.glideStep == 0)
    {
        if (right == nullptr)
            mixResting<false>(job, left, right);
        else
            mixResting<true>(job, left, right);
        return;
    }
    for (int i = 0; i < job.count; ++i)
        storeLanes(mixed(job, i, splat(job.wetGain[i]), splat(job.power[i])), left, right, i);
}

} // namespace
} // namespace QBK::WetPath
