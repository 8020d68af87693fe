#include "Oversampler.h"

#include "OversamplingFilters.h"
#include "TarvelModel.h"

namespace QBK
{

namespace
{
using WetPath::maxDecimationQuads;
using WetPath::maxFactor;
using WetPath::OversamplerSetup;

void layOutUpsampler(OversamplerSetup& setup,
                     const double (&taps)[Oversampling::maxFactor][Oversampling::tapsPerPhase],
                     double inputGain)
{
    for (int j = 0; j < WetPath::upsamplingTaps; ++j)
        for (int phase = 0; phase < maxFactor; ++phase)
        {
            // Below four times oversampling the slots repeat the phases there are: the kernels
            // run consecutive host samples side by side in them (without oversampling every
            // slot holds the one phase's tap; at two times, two host samples of two phases).
            const int from = phase % setup.oversampling;
            const double tap = from < setup.oversampling ? taps[from][j] * inputGain : 0.0;
            double* quad = setup.upsamplingQuads[j][phase / 2];
            quad[2 * (phase % 2)] = tap;
            quad[2 * (phase % 2) + 1] = tap;
        }
}

// The decimator meets its window oldest sample first: tap 0 takes the oldest sample, tap k >= 1
// the k-th newest (the engine's decimation rule), so window position r holds tap
// (r == 0 ? 0 : length - r). One zero tap pads the window to whole quads.
void layOutDecimator(OversamplerSetup& setup, const double (&taps)[Oversampling::maxDecimationTaps],
                     double outputGain)
{
    const int length = Oversampling::decimationLength(setup.oversampling);
    setup.decimationQuadCount = (length + 1) / 2;
    for (int r = 0; r < 2 * maxDecimationQuads; ++r)
    {
        double tap = 0.0;
        if (r < length)
            tap = taps[r == 0 ? 0 : length - r] * outputGain;
        double* quad = setup.decimationQuads[r / 2];
        quad[2 * (r % 2)] = tap;
        quad[2 * (r % 2) + 1] = tap;
        double* group = setup.monoDecimationTaps[r / 4];
        group[r % 4] = tap;
        group[4 + r % 4] = tap;
    }
}
} // namespace

void Oversampler::prepare(const BlockConfig& config)
{
    setup.oversampling = config.factor;
    double upsamplingTaps[Oversampling::maxFactor][Oversampling::tapsPerPhase] = {};
    double downsamplingTaps[Oversampling::maxDecimationTaps] = {};
    Oversampling::designUpsampler(setup.oversampling, upsamplingTaps);
    Oversampling::designDownsampler(setup.oversampling, downsamplingTaps);
    layOutUpsampler(setup, upsamplingTaps, TarvelModel::inputScale);
    layOutDecimator(setup, downsamplingTaps, TarvelModel::outputScale);
}

} // namespace QBK
