#pragma once

#include <cstdint>
#include <string>

namespace Reliability
{

// Seed and length of the randomised host runs. Every run draws a new seed and prints it, so a
// failure names the run that reproduces it: TARVEL_STRESS_SEED=<seed> replays it exactly (the
// single-threaded runs) or with the same choices (the threaded ones). TARVEL_STRESS_SCALE
// lengthens or shortens every run; the sanitizer builds run a fraction of the normal length.
struct StressSettings
{
    std::uint64_t seed = 0;
    double scale = 1.0;

    static const StressSettings& get();

    // A count or a duration multiplied by the scale, never less than `minimum`.
    int scaled(int count, int minimum = 1) const;
    double scaledSeconds(double seconds) const;

    // "seed 42 (replay with TARVEL_STRESS_SEED=42)", for failure messages.
    std::string replayHint() const;
};

} // namespace Reliability
