// The wet path's kernels for every x86-64 CPU.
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
