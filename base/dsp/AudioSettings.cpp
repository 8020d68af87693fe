/*
 * Compares audio settings: sample rates within a relative rounding tolerance, block size and
 * channel counts exactly.
 */
#include "AudioSettings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace QBK::DSP
{

bool sameSampleRate(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    const double difference = std::fabs(a - b);
    // The absolute floor covers rates at or near zero, where the relative bound shrinks to
    // nothing.
    return difference <= DBL_MIN ||
           difference <= DBL_EPSILON * std::max(std::fabs(a), std::fabs(b));
}

bool sameAudioSettings(const AudioSettings& a, const AudioSettings& b)
{
    return sameSampleRate(a.sampleRate, b.sampleRate) && a.blockSize == b.blockSize &&
           a.numInputChannels == b.numInputChannels && a.numOutputChannels == b.numOutputChannels;
}

} // namespace QBK::DSP
