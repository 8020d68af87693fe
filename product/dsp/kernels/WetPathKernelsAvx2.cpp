// The wet path's kernels for CPUs with AVX2 and FMA. This file alone is compiled with
// -mavx2 -mfma; nothing in it runs before avx2FmaKernels() has checked the CPU.
// On other architectures the file is empty.
#if defined(__x86_64__) && !defined(TARVEL_PORTABLE_SIMD)

#include "SimdAvx2.h"

#include "WetPathKernels.inl"

namespace QBK::WetPath
{

extern const KernelSet avx2FmaKernelSet;
const KernelSet avx2FmaKernelSet = kernelSetFor(InstructionSet::Avx2Fma);

} // namespace QBK::WetPath

#endif
