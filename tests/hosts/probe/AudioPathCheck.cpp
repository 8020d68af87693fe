// The audio path on Windows: the processor, compiled into this program as into the plug-in,
// must not allocate in processBlock. Every call to the C runtime's allocator from the statically
// linked code (JUCE, the C++ library's operator new, our own) is routed through the counters
// below by the linker (--wrap; see CMakeLists.txt). Linux has the fuller check in
// tests/plugin/AllocationTest.cpp.
#include "ControlAutomation.h"
#include "Probe.h"
#include "TarvelProcessor.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

namespace
{
// Only the thread inside a Watch counts; JUCE's message thread may allocate as it likes. The
// watched thread is kept by its id: a thread_local would itself be allocated through malloc on
// first use (MinGW emulates thread-local storage), from inside the counter.
std::atomic<DWORD> watchedThread{0};
std::atomic<int> allocations{0};

void noteAllocation()
{
    const DWORD watched = watchedThread.load(std::memory_order_relaxed);
    if (watched != 0 && watched == GetCurrentThreadId())
        allocations.fetch_add(1, std::memory_order_relaxed);
}

struct Watch
{
    Watch() { watchedThread.store(GetCurrentThreadId()); }
    ~Watch() { watchedThread.store(0); }
};
} // namespace

extern "C"
{
    void* __real_malloc(size_t size);
    void* __real_calloc(size_t count, size_t size);
    void* __real_realloc(void* pointer, size_t size);
    void* __real__aligned_malloc(size_t size, size_t alignment);

    void* __wrap_malloc(size_t size)
    {
        noteAllocation();
        return __real_malloc(size);
    }
    void* __wrap_calloc(size_t count, size_t size)
    {
        noteAllocation();
        return __real_calloc(count, size);
    }
    void* __wrap_realloc(void* pointer, size_t size)
    {
        noteAllocation();
        return __real_realloc(pointer, size);
    }
    void* __wrap__aligned_malloc(size_t size, size_t alignment)
    {
        noteAllocation();
        return __real__aligned_malloc(size, alignment);
    }
}

namespace Probe
{

int checkAudioPath()
{
    int failures = 0;
    {
        Watch watch;
        std::vector<int> deliberate(100);
        deliberate[0] = 1;
    }
    const int seen = allocations.exchange(0);
    std::cout << (seen > 0 ? "ok     " : "FAILED ") << "the counters see a deliberate allocation ("
              << seen << ")\n";
    failures += seen > 0 ? 0 : 1;

    auto processor = QBK::TarvelProcessor::create();
    constexpr int blockSize = 512;
    processor->prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 400; ++block)
    {
        TestAutomation::automateEveryControl(*processor, block);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample(c, n, 0.5f * std::sin(0.01f * (float)(n + block * blockSize)));
        Watch watch;
        processor->processBlock(buffer, midi);
    }
    const int during = allocations.exchange(0);
    std::cout << (during == 0 ? "ok     " : "FAILED ") << during
              << " allocations in 400 blocks of processBlock while every control moves\n";
    failures += during == 0 ? 0 : 1;
    processor->releaseResources();
    return failures == 0 ? 0 : 1;
}

} // namespace Probe
#else
namespace Probe
{
int checkAudioPath()
{
    std::cout << "the audio path's allocation check runs in the Windows build; on Linux "
                 "tarvel-plugin-tests has it (AllocationTest)\n";
    return 0;
}
} // namespace Probe
#endif
