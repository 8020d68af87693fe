// Chooses the wet path's kernels for this CPU. Compiled for the baseline instruction set, so
// the check itself runs anywhere. Only x86-64 has more than one kernel set (and only its build
// compiles the wider ones); every other architecture runs its baseline set.
#include "WetPathKernels.h"

namespace QBK::WetPath
{

#if defined(__x86_64__) && !defined(TARVEL_PORTABLE_SIMD)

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

#else

const KernelSet* avx2FmaKernels()
{
    return nullptr;
}

const KernelSet* avx512Kernels()
{
    return nullptr;
}

#endif

const KernelSet& fastestKernels()
{
    if (const KernelSet* set = avx512Kernels())
        return *set;
    if (const KernelSet* set = avx2FmaKernels())
        return *set;
    return baselineKernels();
}

const char* baselineInstructionSetName()
{
#if defined(__x86_64__) && !defined(TARVEL_PORTABLE_SIMD)
    return "SSE2";
#elif defined(__aarch64__) && !defined(TARVEL_PORTABLE_SIMD)
    return "NEON";
#else
    return "portable C++";
#endif
}

} // namespace QBK::WetPath
