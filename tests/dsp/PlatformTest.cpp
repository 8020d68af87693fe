/*
 * Checks platform behaviour. ScopedFlushToZero must turn subnormal results into zero while it
 * lives on x86-64 and aarch64, and restore the previous mode when it ends, including when nested.
 * The reported kernel sets must fit the build's architecture, and the test prints which ones it
 * found.
 */
#include "ScopedFlushToZero.h"
#include "WetPathKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

namespace
{

// A product of two normal numbers that lands in the subnormal range, computed at run time.
double subnormalProduct()
{
    // volatile keeps the compiler from folding the product, so it is computed at run time under
    // the current mode; 1e-310 lies below the smallest normal double, about 2.2e-308.
    volatile double a = 1e-300, b = 1e-10;
    return a * b;
}

} // namespace

TEST(Platform, FlushesSubnormalsWhileInScopeAndRestoresTheCallersMode)
{
    ASSERT_NE(subnormalProduct(), 0.0) << "the default mode keeps subnormals";
    {
        QBK::DSP::ScopedFlushToZero flush;
#if defined(__x86_64__) || defined(__aarch64__)
        // Only these architectures are required to flush; on others the scope must still leave
        // subnormals intact afterwards.
        EXPECT_EQ(subnormalProduct(), 0.0);
        {
            QBK::DSP::ScopedFlushToZero nested;
            EXPECT_EQ(subnormalProduct(), 0.0);
        }
        EXPECT_EQ(subnormalProduct(), 0.0) << "a nested scope restores the outer one's mode";
#endif
    }
    EXPECT_NE(subnormalProduct(), 0.0);
}

TEST(Platform, RunsTheKernelSetsOfItsArchitecture)
{
    using QBK::WetPath::InstructionSet;
    const char* baseline = QBK::WetPath::baselineInstructionSetName();
    const InstructionSet fastest = QBK::WetPath::fastestKernels().instructionSet;
#if defined(TARVEL_PORTABLE_SIMD)
    EXPECT_STREQ(baseline, "portable C++");
    EXPECT_EQ(QBK::WetPath::avx2FmaKernels(), nullptr);
    EXPECT_EQ(fastest, InstructionSet::Baseline);
    const char* architecture = "any (portable kernels forced)";
#elif defined(__aarch64__)
    EXPECT_STREQ(baseline, "NEON");
    EXPECT_EQ(QBK::WetPath::avx2FmaKernels(), nullptr);
    EXPECT_EQ(QBK::WetPath::avx512Kernels(), nullptr);
    EXPECT_EQ(fastest, InstructionSet::Baseline);
    const char* architecture = "aarch64";
#elif defined(__x86_64__)
    EXPECT_STREQ(baseline, "SSE2");
    // On x86-64 the fastest set is Baseline exactly when no AVX2/FMA kernels exist.
    EXPECT_EQ(fastest == InstructionSet::Baseline, QBK::WetPath::avx2FmaKernels() == nullptr);
    const char* architecture = "x86-64";
#else
    const char* architecture = "other";
#endif
    EXPECT_EQ(QBK::WetPath::baselineKernels().instructionSet, InstructionSet::Baseline);
    std::cout << "[ platform ] " << architecture << ", baseline kernels " << baseline
              << ", fastest kernel set " << static_cast<int>(fastest) << '\n';
}
