/*
 * Designs the coupling filter and the output high-pass at the oversampled rate. It folds their
 * gains and the stage scales into the tube curves and the normalised coefficients the kernels
 * read; the biases are left to useKernels().
 */
#include "TubeStages.h"

#include "FixedFilters.h"
#include "TarvelModel.h"
#include "TarvelTubeTables.h"

namespace QBK
{

void TubeStages::prepare(const BlockConfig& config)
{
    const double oversampledRate = config.oversampledRate;
    SecondOrderSection coupling;
    SecondOrderSection highPass;
    FixedFilters::designCoupling(oversampledRate, coupling);
    FixedFilters::designOutputHighPass(oversampledRate, highPass);

    // Curve position = 2047 * (x * scale + 0.5) = x * (2047 * scale) + 1023.5.
    const double lastPoint = static_cast<double>(tubeCurvePoints - 1);
    setup.firstStageScale = lastPoint * TarvelModel::firstStageDrive * TarvelTRIODE1[0];
    const double secondStageScale = lastPoint * TarvelTRIODE2[0];

    using C = SecondOrderSection::Coefficient;
    // The b terms are divided by b0 because b0 is folded into the second curve's scale.
    setup.coupling[0] = coupling[C::B1] / coupling[C::B0];
    setup.coupling[1] = coupling[C::A1];
    setup.coupling[2] = coupling[C::B2] / coupling[C::B0];
    setup.coupling[3] = coupling[C::A2];
    setup.highPassFeedback = highPass[C::A1];
    // The coupling filter's b0 and the high-pass's b0 enter the curves here, so the kernels never
    // multiply by them.
    WetPath::buildCurves(setup.curves, secondStageScale * coupling[C::B0], highPass[C::B0]);
}

} // namespace QBK
