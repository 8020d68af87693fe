#pragma once

#include "BlockConfig.h"
#include "WetPathKernels.h"

namespace QBK
{

// The three tube stages, with the coupling filter between the first two and the output
// high-pass after the third, at the oversampled rate: the filters designed (FixedFilters), their
// gains folded into the tube curves and the whole laid out for the kernels, which run the stages
// in one pass with the equaliser (WetPath::KernelSet::shape). Their state lives with each
// channel pair (WetPath::PairState).
class TubeStages
{
public:
    // The filters at the config's oversampled rate. The biases follow from the kernels
    // (useKernels).
    void prepare(const BlockConfig& config);
    // The stages' rest outputs as a kernel set computes them, subtracted so that silence in
    // stays exactly zero: after prepare, and again whenever the engine changes kernel sets.
    void useKernels(const WetPath::KernelSet& kernels) { kernels.computeBiases(setup); }

    const WetPath::TubeSetup& kernelSetup() const { return setup; }

private:
    WetPath::TubeSetup setup;
};

} // namespace QBK
