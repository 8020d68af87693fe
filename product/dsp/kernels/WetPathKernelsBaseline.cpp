// The wet path's kernels for every CPU of the target architecture (see SimdBaseline.h).
#include "SimdBaseline.h"

#include "WetPathKernels.inl"

namespace QBK::WetPath
{

namespace
{
const KernelSet baselineSet = kernelSetFor(InstructionSet::Baseline);
} // namespace

const KernelSet& baselineKernels()
{
    return baselineSet;
}

} // namespace QBK::WetPath
