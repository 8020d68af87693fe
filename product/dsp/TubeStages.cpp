/*
 * Prepares the tube stages at the oversampled rate. It designs the coupling and output high-pass
 * filters, folds their leading coefficients and the stage drive into the kernel setup and curve
 * tables, then selects the kernels.
 */
#include "TubeStages.h"

#include "FixedFilters.h"
#include "TarvelTubeTables.h"

namespace QBK
{

void TubeStages::prepare(double oversampledRate, double firstStageDrive,
                         const WetPath::KernelSet& kernels)
{
    double coupling[5] = {};
    double highPass[5] = {};
    FixedFilters::designCoupling(oversampledRate, coupling);
    FixedFilters::designOutputHighPass(oversampledRate, highPass);

    // Curve position = 2047 * (x * scale + 0.5) = x * (2047 * scale) + 1023.5.
    const double lastPoint = static_cast<double>(tubeCurvePoints - 1);
    setup.firstStageScale = lastPoint * firstStageDrive * TarvelTRIODE1[0];
    const double secondStageScale = lastPoint * TarvelTRIODE2[0];

    enum
    {
        B0,
        B1,
        A1,
        B2,
        A2
    };
    // The coupling numerator is divided by B0, and B0 itself goes into the second curve's scale
    // instead. The high-pass B0 goes into the curves too, which leaves only the feedback term in
    // the setup.
    setup.coupling[0] = coupling[B1] / coupling[B0];
    setup.coupling[1] = coupling[A1];
    setup.coupling[2] = coupling[B2] / coupling[B0];
    setup.coupling[3] = coupling[A2];
    setup.highPassFeedback = highPass[A1];
    WetPath::buildCurves(setup.curves, secondStageScale * coupling[B0], highPass[B0]);
    useKernels(kernels);
}

} // namespace QBK
