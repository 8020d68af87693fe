// Chooses the wet path's kernels for this CPU. Compiled for the baseline instruction set, so
// the check itself runs anywhere.
#include "WetPathKernels.h"

namespace QBK::WetPath
{

extern const KernelSet avx2FmaKernelSet;
extern const KernelSet avx512KernelSet;

const KernelSet* avx2FmaKernels()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return &avx2FmaKernelSet;
    return nullptr;
}

const KernelSet* avx512Kernels()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma"))
        return &avx512KernelSet;
    return nullptr;
}

const KernelSet& fastestKernels()
{
    if (const KernelSet* set = avx512Kernels())
        return *set;
    if (const KernelSet* set = avx2FmaKernels())
        return *set;
    return baselineKernels();
}

} // namespace QBK::WetPath
