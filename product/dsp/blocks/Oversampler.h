#pragma once

#include "BlockConfig.h"
#include "ChannelPair.h"
#include "WetPathKernels.h"

namespace QBK
{

// The interpolator before the wet path and the decimator after it, at the config's factor
// (OversamplingFilters designs them). Both are laid out for the kernels with the chain's input
// gain folded into the interpolator's taps and its output gain into the decimator's. Their
// histories live with each channel pair (ChannelPair).
class Oversampler
{
public:
    void prepare(const BlockConfig& config);
    int factor() const { return setup.oversampling; }

    // One chunk of `count` host samples of a pair, with the kernels of its layout: its inputs up
    // to the oversampled rate, and its shaped samples back down to one per host sample.
    void upsample(const WetPath::LayoutKernels& kernels, const ChannelPair& pair, int count,
                  double* upsampled) const
    {
        kernels.upsample(setup, pair.upsamplerInput(), count, upsampled);
    }
    void decimate(const WetPath::LayoutKernels& kernels, const ChannelPair& pair, int count,
                  double* decimated) const
    {
        kernels.decimate(setup, pair.decimatorInput(), count, decimated);
    }

private:
    WetPath::OversamplerSetup setup;
};

} // namespace QBK
