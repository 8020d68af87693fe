#pragma once

#include <xmmintrin.h>

namespace QBK::DSP
{

// While alive, the SSE unit treats subnormal inputs as zero and flushes subnormal results to
// zero. The filters' memories decay through the subnormal range after every loud passage, and
// arithmetic on subnormals is many times slower; the values involved are below 1e-307, so the
// output does not change by any measurable amount. The caller's mode is restored on exit.
class ScopedFlushToZero
{
public:
    ScopedFlushToZero() : saved(_mm_getcsr())
    {
        _mm_setcsr(saved | flushToZero | denormalsAreZero);
    }
    ~ScopedFlushToZero() { _mm_setcsr(saved); }

    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
    static constexpr unsigned flushToZero = 0x8000;
    static constexpr unsigned denormalsAreZero = 0x0040;
    unsigned saved;
};

} // namespace QBK::DSP
