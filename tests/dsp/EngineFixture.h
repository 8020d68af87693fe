#pragma once

#include "TarvelDsp.h"

#include <cmath>
#include <vector>

// The kernel sets: which this CPU runs, and their names. A test of a set the CPU lacks calls
// GTEST_SKIP() (so a run on a narrower CPU shows what it did not test), never a plain return.
namespace TestKernels
{
using QBK::WetPath::InstructionSet;

constexpr InstructionSet all[] = {InstructionSet::Baseline, InstructionSet::Avx2Fma,
                                  InstructionSet::Avx512};

inline bool available(InstructionSet set)
{
    switch (set)
    {
    case InstructionSet::Avx2Fma:
        return QBK::WetPath::avx2FmaKernels() != nullptr;
    case InstructionSet::Avx512:
        return QBK::WetPath::avx512Kernels() != nullptr;
    default:
        return true;
    }
}

inline std::vector<InstructionSet> availableSets()
{
    std::vector<InstructionSet> sets;
    for (const InstructionSet set : all)
        if (available(set))
            sets.push_back(set);
    return sets;
}

inline const char* name(InstructionSet set)
{
    return set == InstructionSet::Baseline  ? "Baseline"
           : set == InstructionSet::Avx2Fma ? "Avx2Fma"
                                            : "Avx512";
}
} // namespace TestKernels

namespace TestSignals
{

// Runs `engine` over whole signals in blocks, in place, as the processor does.
template <typename Sample>
void run(QBK::TarvelDsp& engine, std::vector<std::vector<Sample>>& channels, int blockSize,
         bool bypassed = false)
{
    const int length = static_cast<int>(channels[0].size());
    std::vector<Sample*> pointers(channels.size());
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min(blockSize, length - start);
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + start;
        if (bypassed)
            engine.processBypassed(n, pointers.data(), pointers.data());
        else
            engine.process(n, pointers.data(), pointers.data());
    }
}

inline std::vector<double> sine(double frequency, double amplitude, double sampleRate, int length)
{
    std::vector<double> x(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n)
        x[static_cast<size_t>(n)] =
            amplitude * std::sin(2.0 * 3.14159265358979323846 * frequency * n / sampleRate);
    return x;
}

inline std::vector<double> noise(int length, unsigned seed, double amplitude)
{
    std::vector<double> x(static_cast<size_t>(length));
    unsigned state = seed;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = amplitude * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
    }
    return x;
}

inline double rms(const std::vector<double>& x, size_t from)
{
    double sum = 0.0;
    for (size_t n = from; n < x.size(); ++n)
        sum += x[n] * x[n];
    return std::sqrt(sum / static_cast<double>(x.size() - from));
}

} // namespace TestSignals
