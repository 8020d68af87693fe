// The last step of the wet path (OutputGlide's gains) and the dry path, for the instruction set
// WetPathKernels.inl was included with.

namespace QBK::WetPath
{
namespace
{

// Output: the wet path against the delayed dry signal.

KERNEL_INLINE Pair mixed(const MixJob& job, int i)
{
    const Pair dry = pairLoad(job.dry + 2 * i);
    const Pair wet = pairLoad(job.decimated + 2 * i) * splat(job.wetGain[i]);
    return mulAdd(wet - dry, splat(job.power[i]), dry);
}

template <typename Sample> void mix(const MixJob& job, Sample* left, Sample* right)
{
    for (int i = 0; i < job.count; ++i)
        storeLanes(mixed(job, i), left, right, i);
}

} // namespace
} // namespace QBK::WetPath
