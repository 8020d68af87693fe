/*
 * Reads the seed and scale of the stress runs from the environment once, on the first call to
 * StressSettings::get, and prints them so every run's log names its seed. Without a seed variable,
 * two random_device draws are combined into 64 bits. A scale is parsed as a double, and negative
 * values become 0.
 */
#include "StressSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>

namespace Reliability
{

namespace
{
StressSettings readSettings()
{
    StressSettings settings;
    if (const char* seed = std::getenv("TARVEL_STRESS_SEED"))
        settings.seed = std::strtoull(seed, nullptr, 10);
    else
        settings.seed =
            (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();

    if (const char* scale = std::getenv("TARVEL_STRESS_SCALE"))
        settings.scale = std::max(0.0, std::strtod(scale, nullptr));

    std::cout << "[reliability] " << settings.replayHint() << ", scale " << settings.scale
              << std::endl;
    return settings;
}
} // namespace

const StressSettings& StressSettings::get()
{
    static const StressSettings settings = readSettings();
    return settings;
}

int StressSettings::scaled(int count, int minimum) const
{
    // Rounded to nearest, halves away from zero: 10 at scale 0.25 gives lround(2.5) = 3. The
    // result is never less than minimum, even at scale 0.
    return std::max(minimum, static_cast<int>(std::lround(count * scale)));
}

double StressSettings::scaledSeconds(double seconds) const
{
    return seconds * scale;
}

std::string StressSettings::replayHint() const
{
    return "seed " + std::to_string(seed) +
           " (replay with TARVEL_STRESS_SEED=" + std::to_string(seed) + ")";
}

} // namespace Reliability
