/*
 * Keeps two interleaved lanes of sample history for the upsampler, the dry path and the decimator.
 * The sample at position k of a lane is at index 2*k+lane, and each window slides forward with
 * memmove after a block.
 */
#include "ChannelPair.h"

#include "OversamplingFilters.h"

#include <cstring>

namespace QBK
{

void ChannelPair::prepare(int oversamplingFactor)
{
    oversampling = oversamplingFactor;
    // The decimator's window depends on the factor, so it is set before reset clears the buffers.
    decimatorWindow = Oversampling::decimationLength(oversamplingFactor);
    reset();
}

void ChannelPair::reset()
{
    std::memset(upsampler, 0, sizeof(upsampler));
    std::memset(dry, 0, sizeof(dry));
    std::memset(decimator, 0, sizeof(decimator));
    state = {};
}

void ChannelPair::advance(int count)
{
    std::memmove(upsampler, upsampler + 2 * count, sizeof(double) * 2 * upsamplerWindow);
    // The decimator runs at the oversampled rate, so it moves oversampling times as far: a factor
    // of 4 and a count of 8 shift by 64 doubles.
    std::memmove(decimator, decimator + 2 * oversampling * count,
                 sizeof(double) * 2 * decimatorWindow);
    advanceDry(count);
}

void ChannelPair::advanceDry(int count)
{
    std::memmove(dry, dry + 2 * count, sizeof(double) * 2 * dryWindow);
}

void ChannelPair::clearWetLane(int lane)
{
    // Only the given lane is cleared; the other lane keeps its history.
    for (int k = 0; k < upsamplerWindow; ++k)
        upsampler[2 * k + lane] = 0.0;
    for (int k = 0; k < decimatorWindow; ++k)
        decimator[2 * k + lane] = 0.0;
}

} // namespace QBK
