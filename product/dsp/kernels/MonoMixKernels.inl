// The input guard and the mix for a single channel (a mono engine, or the odd channel of an odd
// count): four consecutive host samples in a quad, each computed exactly as lane 0 of
// MixKernels.inl computes it.

namespace QBK::WetPath
{
namespace
{

template <typename Sample> KERNEL_INLINE void storeLane0(Pair v, Sample* at)
{
    storeLanes(v, at, static_cast<Sample*>(nullptr), 0);
}

template <typename Sample>
void guardMonoInput(const Sample* input, int count, double* dry, double* wet)
{
    const WetBounds bounds = wetBounds();
    int i = 0;
    for (; i + 4 <= count; i += 4)
        guardQuad(ChannelQuads::loadSamples(input + i), bounds, dry + i, wet + i);
    for (; i < count; ++i)
    {
        const Pair played = ChannelOps<2>::finiteOrZero(splat(static_cast<double>(input[i])));
        storeLane0(played, dry + i);
        storeLane0(lessOr(greaterOr(played, splat(-InputGuard::wetCeiling)),
                          splat(InputGuard::wetCeiling)),
                   wet + i);
    }
}

// The glides' gains of four host samples, or the resting ones four times.
template <bool Resting> KERNEL_INLINE Quad fourGains(const double* gains, int i)
{
    if constexpr (Resting)
    {
        const double gain[2] = {gains[0], gains[0]};
        return broadcastPair<Quad>(gain);
    }
    else
        return load<Quad>(gains + i);
}

template <bool Resting, typename Sample>
KERNEL_INLINE void mixMonoRun(const MixJob& job, Sample* out)
{
    // Held in locals: the stores below could alias the job as far as the compiler knows.
    const double* dry = job.dry;
    const double* decimated = job.decimated;
    const double* wetGain = job.wetGain;
    const double* power = job.power;
    const int count = job.count;
    int i = 0;
    for (; i + 4 <= count; i += 4)
        ChannelQuads::storeSamples(out + i,
                                   mixedQuad(dry + i, decimated + i, fourGains<Resting>(wetGain, i),
                                             fourGains<Resting>(power, i)));
    for (; i < count; ++i)
    {
        const int glide = Resting ? 0 : i;
        const Pair delayed = splat(dry[i]);
        const Pair wet = splat(decimated[i]) * splat(wetGain[glide]);
        storeLane0(mulAdd(wet - delayed, splat(power[glide]), delayed), out + i);
    }
}

template <typename Sample> void mixMono(const MixJob& job, Sample* out)
{
    if (job.glideStep == 0)
        mixMonoRun<true>(job, out);
    else
        mixMonoRun<false>(job, out);
}

} // namespace
} // namespace QBK::WetPath
