// The wet path's kernels, written once against the lane types of SimdLanes.h and the pair
// operations of a back-end: SimdBaseline.h (SSE2, NEON or plain C++, by architecture),
// SimdAvx2.h or SimdAvx512.h. The file that includes this one includes one of them first, then
// builds its KernelSet with kernelSetFor(). Nothing here names an instruction set.
// Everything here has internal linkage, so the builds never meet at link time.
//
// Each output is computed by the same sequence of operations whichever way the loops are
// grouped (one or several host samples at a time, any chunk length), so the result does not
// depend on the host's block size.

#include "WetPathKernels.h"

#include <utility>

namespace QBK::WetPath
{
namespace
{
// The widths the kernels name: the back-end's own vectors where it has them.
using Quad = LaneOps<4>::V;
using Octo = LaneOps<8>::V;
} // namespace
} // namespace QBK::WetPath

// The stages first: the shaping kernels, pair and mono, are built from them.
#include "StageKernels.inl"

#include "MixKernels.inl"
#include "OversamplerKernels.inl"
#include "ShapingKernels.inl"

#include "MonoMixKernels.inl"
#include "MonoOversamplerKernels.inl"
#include "MonoShapingKernels.inl"

namespace QBK::WetPath
{
namespace
{

// A single channel's input and output have one buffer; the layout's signature has two.
template <typename Sample>
void guardSingle(const Sample* input, const Sample*, int count, double* dry, double* wet)
{
    guardMonoInput<Sample>(input, count, dry, wet);
}

template <typename Sample> void mixSingle(const MixJob& job, Sample* out, Sample*)
{
    mixMono<Sample>(job, out);
}

constexpr KernelSet kernelSetFor(InstructionSet instructionSet)
{
    return {instructionSet,
            {&guardInput<double>, &guardInput<float>, &upsample, &shape, &decimate, &mix<double>,
             &mix<float>},
            {&guardSingle<double>, &guardSingle<float>, &upsampleMono, &shapeMono, &decimateMono,
             &mixSingle<double>, &mixSingle<float>},
            &computeBiases};
}

} // namespace
} // namespace QBK::WetPath
