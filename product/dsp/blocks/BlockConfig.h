#pragma once

#include "OversamplingFilters.h"

#include <algorithm>

namespace QBK
{

// What every block of the engine is prepared with, decided once by the engine: the host's rate,
// the oversampling factor and the rate the wet path runs at, and the channel layout (pairs of
// channels side by side, the last channel of an odd count alone).
struct BlockConfig
{
    double hostRate = 0.0;
    int factor = 1; // 4 below 50 kHz, 2 below 100 kHz, 1 above (Oversampling::factorFor)
    double oversampledRate = 0.0;
    int channels = 0;
};

// The config for a host rate (the factor follows from it) and a number of channels.
inline BlockConfig blockConfigFor(double hostRate, int channels)
{
    const int factor = Oversampling::factorFor(hostRate);
    return {hostRate, factor, hostRate * factor, channels};
}

// The lanes of the pair whose first channel is `first`: 2, or 1 for a channel alone.
inline int lanesFrom(const BlockConfig& config, int first)
{
    return std::clamp(config.channels - first, 1, 2);
}

} // namespace QBK
