// The input guard and the mix for a single channel (a mono engine, or the odd channel of an odd
// count): two consecutive host samples in the lanes of a pair, each computed exactly as lane 0
// of MixKernels.inl computes it.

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
    int i = 0;
    for (; i + 2 <= count; i += 2)
    {
        const Pair played =
            playable(Pair{static_cast<double>(input[i]), static_cast<double>(input[i + 1])});
        pairStore(dry + i, played);
        pairStore(wet + i, heldWithinCeiling(played));
    }
    if (i < count)
    {
        const Pair played = playable(splat(static_cast<double>(input[i])));
        storeLane0(played, dry + i);
        storeLane0(heldWithinCeiling(played), wet + i);
    }
}

template <typename Sample> void mixMono(const MixJob& job, Sample* out)
{
    int i = 0;
    for (; i + 2 <= job.count; i += 2)
        storeLanes(mixedFrom(pairLoad(job.dry + i), pairLoad(job.decimated + i),
                             pairLoad(job.wetGain + i), pairLoad(job.power + i)),
                   out + i, out + i + 1, 0);
    if (i < job.count)
        storeLane0(mixedFrom(splat(job.dry[i]), splat(job.decimated[i]), splat(job.wetGain[i]),
                             splat(job.power[i])),
                   out + i);
}

} // namespace
} // namespace QBK::WetPath
