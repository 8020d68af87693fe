#pragma once

#include "OversamplingFilters.h"
#include "WetPathKernels.h"

namespace QBK::WetPath
{

// Gains of the signal chain that the kernels fold into their filters and tables.
struct ChainGains
{
    double input;           // before the equaliser
    double firstStageDrive; // between the equaliser and the first tube stage
    double output;          // after the output high-pass
};

// Lays the engine's filter designs out for the kernels. The biases are left to the kernel set
// (KernelSet::computeBiases).
void configure(Setup& setup, int oversampling,
               const double (&upsamplingTaps)[Oversampling::maxFactor][Oversampling::tapsPerPhase],
               const double (&downsamplingTaps)[Oversampling::maxDecimationTaps],
               const double (&coupling)[5], const double (&highPass)[5], const ChainGains& gains);

} // namespace QBK::WetPath
