/*
 * Lays the engine's filter designs out in the form the kernels read. Both oversampling filters are
 * stored as quads, with each tap duplicated for the two lanes and the input and output gains
 * multiplied into the taps. The coupling coefficients are normalised, and the curve tables are
 * built with the second stage's scale. configure does the whole job, with the two helpers writing
 * the upsampler and the decimator.
 */
#include "WetPathSetup.h"

#include "TarvelTubeTables.h"

namespace QBK::WetPath
{

namespace
{
// The setup's fixed array sizes must agree with the oversampling designs' sizes, or the layouts
// below would read out of range.
static_assert(Oversampling::tapsPerPhase == upsamplingTaps);
static_assert(Oversampling::maxDecimationTaps == maxDecimationTaps);

void layOutUpsampler(Setup& setup, int oversampling,
                     const double (&taps)[Oversampling::maxFactor][Oversampling::tapsPerPhase],
                     double inputGain)
{
    // Each quad holds two phases for two lanes: phase 3 goes to quad 1, slots 2 and 3. Phases at
    // or above the oversampling factor get zero taps, so factor 2 leaves phases 2 and 3 silent.
    for (int j = 0; j < upsamplingTaps; ++j)
        for (int phase = 0; phase < maxFactor; ++phase)
        {
            const double tap = phase < oversampling ? taps[phase][j] * inputGain : 0.0;
            double* quad = setup.upsamplingQuads[j][phase / 2];
            quad[2 * (phase % 2)] = tap;
            quad[2 * (phase % 2) + 1] = tap;
        }
}

// The decimator meets its window oldest sample first: tap 0 takes the oldest sample, tap k >= 1
// the k-th newest (the engine's decimation rule), so window position r holds tap
// (r == 0 ? 0 : length - r). One zero tap pads the window to whole quads.
void layOutDecimator(Setup& setup, int oversampling,
                     const double (&taps)[Oversampling::maxDecimationTaps], double outputGain)
{
    // Factor 4 gives length 129 and (129 + 1) / 2 = 65 quads, with window position 129 the zero
    // pad. Position 1 takes tap 128 and position 128 takes tap 1. The loop covers every quad and
    // zeroes positions past length, so taps left from a larger factor never linger.
    const int length = 32 * oversampling + 1;
    setup.decimationQuadCount = (length + 1) / 2;
    for (int r = 0; r < 2 * maxDecimationQuads; ++r)
    {
        double tap = 0.0;
        if (r < length)
            tap = taps[r == 0 ? 0 : length - r] * outputGain;
        double* quad = setup.decimationQuads[r / 2];
        quad[2 * (r % 2)] = tap;
        quad[2 * (r % 2) + 1] = tap;
    }
}
} // namespace

void configure(Setup& setup, int oversampling,
               const double (&upsamplingTaps)[Oversampling::maxFactor][Oversampling::tapsPerPhase],
               const double (&downsamplingTaps)[Oversampling::maxDecimationTaps],
               const double (&coupling)[5], const double (&highPass)[5], const ChainGains& gains)
{
    setup.oversampling = oversampling;
    layOutUpsampler(setup, oversampling, upsamplingTaps, gains.input);
    layOutDecimator(setup, oversampling, downsamplingTaps, gains.output);

    // Curve position = 2047 * (x * scale + 0.5) = x * (2047 * scale) + 1023.5.
    const double lastPoint = static_cast<double>(tubeCurvePoints - 1);
    setup.firstStageScale = lastPoint * gains.firstStageDrive * TarvelTRIODE1[0];
    const double secondStageScale = lastPoint * TarvelTRIODE2[0];

    enum
    {
        B0,
        B1,
        A1,
        B2,
        A2
    };
    // As in the tube stages, b1 and b2 are divided by b0, whose value is carried by the second
    // curve's scale; the feedback terms are kept as designed.
    setup.coupling[0] = coupling[B1] / coupling[B0];
    setup.coupling[1] = coupling[A1];
    setup.coupling[2] = coupling[B2] / coupling[B0];
    setup.coupling[3] = coupling[A2];
    setup.highPassFeedback = highPass[A1];
    buildCurves(setup.curves, secondStageScale * coupling[B0], highPass[B0]);
}

} // namespace QBK::WetPath
