/*
 * Keeps one channel pair's histories. prepare fixes the lane count and the decimator window from
 * the config, then clears everything. After each chunk, advance slides the tail of every history
 * to its front.
 */
#include "ChannelPair.h"

#include "OversamplingFilters.h"

#include <cstring>

namespace QBK
{

void ChannelPair::prepare(const BlockConfig& config, int firstChannel)
{
    oversampling = config.factor;
    stride = lanesFrom(config, firstChannel);
    decimatorWindow = Oversampling::decimationLength(oversampling);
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
    // The ranges overlap, so memmove is required. The decimator moves by oversampling * count
    // because it holds oversampled samples.
    std::memmove(upsampler, upsampler + stride * count, sizeof(double) * stride * upsamplerWindow);
    std::memmove(decimator, decimator + stride * oversampling * count,
                 sizeof(double) * stride * decimatorWindow);
    advanceDry(count);
}

void ChannelPair::advanceDry(int count)
{
    std::memmove(dry, dry + stride * count, sizeof(double) * stride * dryWindow);
}

void ChannelPair::clearWetLane(int lane)
{
    // Lanes interleave at stride, so lane samples sit at stride * k + lane; the dry delay is left
    // as it is.
    for (int k = 0; k < upsamplerWindow; ++k)
        upsampler[stride * k + lane] = 0.0;
    for (int k = 0; k < decimatorWindow; ++k)
        decimator[stride * k + lane] = 0.0;
}

} // namespace QBK
