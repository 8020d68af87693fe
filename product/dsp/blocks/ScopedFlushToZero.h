#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace QBK::DSP
{

// While alive, the floating-point unit treats subnormal inputs as zero and flushes subnormal
// results to zero (x86: FTZ and DAZ in MXCSR; arm64: FZ in FPCR, which does both). The filters'
// memories decay through the subnormal range after every loud passage, and arithmetic on
// subnormals is many times slower on x86; the values involved are below 1e-307, so the output
// does not change by any measurable amount. The caller's mode is restored on exit. On other
// architectures it does nothing.
class ScopedFlushToZero
{
public:
    ScopedFlushToZero() : saved(readMode()) { writeMode(saved | flushBits); }
    ~ScopedFlushToZero() { writeMode(saved); }

    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
#if defined(__x86_64__) || defined(__i386__)
    using Mode = unsigned;
    static constexpr Mode flushBits = 0x8000 /* FTZ */ | 0x0040 /* DAZ */;
    static Mode readMode()
    {
        return _mm_getcsr();
    }
    static void writeMode(Mode mode)
    {
        _mm_setcsr(mode);
    }
#elif defined(__aarch64__)
    using Mode = unsigned long long;
    static constexpr Mode flushBits = Mode{1} << 24; // FZ
    static Mode readMode()
    {
        Mode mode;
        asm volatile("mrs %0, fpcr" : "=r"(mode));
        return mode;
    }
    static void writeMode(Mode mode)
    {
        asm volatile("msr fpcr, %0" : : "r"(mode));
    }
#else
    using Mode = unsigned;
    static constexpr Mode flushBits = 0;
    static Mode readMode()
    {
        return 0;
    }
    static void writeMode(Mode) {}
#endif
    Mode saved;
};

} // namespace QBK::DSP
