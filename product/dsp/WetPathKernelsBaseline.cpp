// The wet path's kernels for every CPU of the target architecture (see SimdBaseline.h).
#include "SimdBaseline.h"

#include "WetPathKernels.inl"

namespace QBK::WetPath
{

namespace
{
const KernelSet baselineSet{InstructionSet::Baseline,
                            &upsample,
                            &shape,
                            &decimate,
                            &mix<double>,
                            &mix<float>,
                            &computeBiases};
} // namespace

const KernelSet& baselineKernels()
{
    return baselineSet;
}

} // namespace QBK::WetPath
