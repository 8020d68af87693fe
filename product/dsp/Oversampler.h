#pragma once

#include "ChannelPair.h"
#include "WetPathKernels.h"

namespace QBK
{

// The interpolator before the wet path and the decimator after it: 4x below 50 kHz, 2x below
// 100 kHz, none above (OversamplingFilters designs them). Both are laid out for the kernels with
// the chain's input gain folded into the interpolator's taps and its output gain into the
// decimator's. Their histories live with each channel pair (ChannelPair).
class Oversampler
{
public:
    void prepare(double sampleRate, double inputGain, double outputGain);
    int factor() const { return setup.oversampling; }

    // One chunk of `count` host samples of a pair: its inputs up to the oversampled rate, and
    // its shaped samples back down to one pair per host sample.
    void upsample(const WetPath::KernelSet& kernels, const ChannelPair& pair, int count,
                  double* upsampled) const
    {
        if (pair.singleChannel())
            kernels.upsampleMono(setup, pair.upsamplerInput(), count, upsampled);
        else
            kernels.upsample(setup, pair.upsamplerInput(), count, upsampled);
    }
    void decimate(const WetPath::KernelSet& kernels, const ChannelPair& pair, int count,
                  double* decimated) const
    {
        if (pair.singleChannel())
            kernels.decimateMono(setup, pair.decimatorInput(), count, decimated);
        else
            kernels.decimate(setup, pair.decimatorInput(), count, decimated);
    }

private:
    WetPath::OversamplerSetup setup;
};

} // namespace QBK
