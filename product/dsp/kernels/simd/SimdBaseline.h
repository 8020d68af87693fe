#pragma once

// The vector operations every CPU of the target architecture runs: SSE2 on x86-64, NEON
// (Advanced SIMD, part of every arm64 CPU) on arm64, and plain C++ with the compiler's generic
// vectors anywhere else. The wider x86 sets live in SimdAvx2.h and SimdAvx512.h, chosen at run
// time by KernelSelection.cpp.

#if defined(__x86_64__) && !defined(TARVEL_PORTABLE_SIMD)
#include "SimdSse2.h"
#elif defined(__aarch64__) && !defined(TARVEL_PORTABLE_SIMD)
#include "SimdNeon.h"
#else
#include "SimdPortable.h"
#endif
