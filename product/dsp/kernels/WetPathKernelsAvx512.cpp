// The wet path's kernels for CPUs with AVX-512: the AVX2 kernels with 32 vector registers, and
// 512-bit interpolator and decimator at four times oversampling. This file alone is compiled
// with the AVX-512 switches; nothing in it runs before avx512Kernels() has checked the CPU.
// On other architectures the file is empty.
#if defined(__x86_64__) && !defined(TARVEL_PORTABLE_SIMD)

#include "SimdAvx512.h"

#include "WetPathKernels.inl"

namespace QBK::WetPath
{

extern const KernelSet avx512KernelSet;
const KernelSet avx512KernelSet = kernelSetFor(InstructionSet::Avx512);

} // namespace QBK::WetPath

#endif
