// Chooses the wet path's kernels for this CPU. Compiled for the baseline instruction set, so
// the check itself runs anywhere.
#include "WetPathKernels.h"

namespace QBK::WetPath
{

extern const KernelSet avx2FmaKernelSet;

const KernelSet* avx2FmaKernels()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return &avx2FmaKernelSet;
    return nullptr;
}

} // namespace QBK::WetPath
