/*
 * Generates reproducible noise for the benchmarks from a seed alone, using a linear congruential
 * step that wraps modulo 2^32.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace BenchSignals
{

// Reproducible white noise, uniform in [-amplitude, amplitude).
template <typename Sample>
std::vector<Sample> whiteNoise(size_t length, unsigned seed, double amplitude = 0.5)
{
    std::vector<Sample> x(length);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 span [0, 2), and subtracting one gives [-1, 1).
        v = static_cast<Sample>(amplitude * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0));
    }
    return x;
}

} // namespace BenchSignals
