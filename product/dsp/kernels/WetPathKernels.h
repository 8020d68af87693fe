#pragma once

#include "OversamplingFilters.h"
#include "SecondOrderSection.h"
#include "TarvelModel.h"
#include "TubeCurves.h"

#include <cstdint>
#include <cstring>

// The wet path's inner loops, run over a chunk of host samples for two channels side by side
// (lane 0 and lane 1 of every vector). Every buffer below holds such pairs: element 2 t is lane 0
// at time t, element 2 t + 1 lane 1. A single channel (a mono engine, the odd channel of an odd
// count) has kernels of its own, whose buffers hold its samples one after the other and whose
// lanes carry consecutive samples; each of its outputs is computed exactly as lane 0 of a pair's.
//
// Each kernel exists once per instruction set: a baseline build that every CPU of the target
// architecture runs (SSE2 on x86-64, NEON on arm64, plain C++ elsewhere), and on x86-64 one for
// CPUs with AVX2 and FMA and one for CPUs with AVX-512, chosen at run time. They follow the same
// arithmetic, except that the FMA builds (AVX2, AVX-512, NEON) round a product and a sum once
// instead of twice and the AVX-512 decimator groups its partial sums by four.
namespace QBK::WetPath
{

using Oversampling::maxDecimationTaps;
using Oversampling::maxFactor;
// Oversampled samples per chunk: 64 host samples at four times oversampling, 128 at two, 256
// without. What a chunk costs besides its samples (the filters' state loaded and stored, the
// cascades' coefficients set up, the histories moved) is paid once per chunk, so chunks are as
// long at every rate as the scratch allows.
constexpr int maxOversampledChunk = 64 * maxFactor;
constexpr int maxChunk = maxOversampledChunk; // host samples, without oversampling
constexpr int chunkLength(int factor)
{
    return maxOversampledChunk / factor;
}
// A single channel's chunks hold as many host samples as the arrays of one value per host sample
// do (maxChunk), at every factor, so that its cost per chunk is paid as seldom as a pair's at
// 192 kHz.
constexpr int chunkLength(int factor, int lanes)
{
    return lanes == 2 ? chunkLength(factor) : maxChunk;
}
// Doubles of oversampled samples a chunk may take: a single channel's at four times oversampling
// (a pair's take half as many).
constexpr int maxOversampledDoubles = maxChunk * maxFactor;
static_assert(maxOversampledDoubles >= 2 * maxOversampledChunk, "room for a pair's chunk too");
constexpr int inputHistory = 32; // host samples the interpolator and the dry path look back
static_assert(inputHistory == TarvelModel::latency, "the dry path is delayed by the latency");
constexpr int upsamplingTaps = Oversampling::tapsPerPhase;
// Padded with zero taps to whole quads, and to an even number of quads for the 512-bit kernels.
constexpr int maxDecimationQuads = 66;
using TarvelModel::numSections;

enum class InstructionSet
{
    Baseline, // SSE2, NEON or plain C++: see baselineInstructionSetName()
    Avx2Fma,
    Avx512
};

// The interpolator's and the decimator's taps, laid out by the Oversampler when the engine is
// prepared.
struct OversamplerSetup
{
    int oversampling = 1;
    // Interpolation taps, pre-scaled by the chain's input gain. Per tap j: phases 0 and 1, then
    // phases 2 and 3, each phase's tap twice (once per lane); at two times oversampling phases 0
    // and 1 twice over, and without oversampling the one phase's tap in all eight.
    alignas(64) double upsamplingQuads[upsamplingTaps][2][4] = {};
    // Decimation taps in the order of the window they meet (oldest sample first), pre-scaled by
    // the chain's output gain; quad q holds taps 2q and 2q + 1, each twice.
    alignas(64) double decimationQuads[maxDecimationQuads][4] = {};
    int decimationQuadCount = 0;
    // The same taps for a single channel: group g holds taps 4g ... 4g + 3, twice.
    alignas(64) double monoDecimationTaps[maxDecimationQuads / 2][8] = {};
};

// The tube stages' scales, filters and curves, laid out by TubeStages when the engine is
// prepared.
struct TubeSetup
{
    // Equaliser output (before the sections' gain, see Crossfade) to the first curve position.
    double firstStageScale = 0.0;
    // The coupling filter with its b0 pulled out: b1 / b0, a1, b2 / b0, a2. Its b0 and the
    // second stage's input scale live in the first curve, so the filter's output is already
    // the second curve's position (less 1023.5).
    double coupling[4] = {};
    // The output high-pass's a1; its b0 lives in the third curve, and b1 = -b0.
    double highPassFeedback = 0.0;
    TubeCurves curves{};
    // Rest outputs of the first and third curve as this kernel set computes them, so that
    // silence in stays exactly zero.
    double triodeBias = 0.0;
    double pentodeBias = 0.0;
};

// The equaliser's cross-fade, as the signal chain advances it once per oversampled sample.
struct Crossfade
{
    double position = 1.0;
    double increment = 0.0;
    bool pending = false;
    SecondOrderSection outgoing[numSections] = {};
    SecondOrderSection incoming[numSections] = {};
    SecondOrderSection pendingSections[numSections] = {};
};

// The fade's step for one oversampled sample, taken by the engine and by every kernel set; true
// when the pending sections take over (a change that arrives during a fade waits for its end,
// and only the latest pending sections are faded in). Internal linkage: each kernel set's
// translation unit keeps a copy built for its own instruction set.
static inline bool stepCrossfade(Crossfade& fade)
{
    const double next = fade.position + fade.increment;
    fade.position = 1.0 < next ? 1.0 : next;
    if (fade.position != 1.0 || !fade.pending)
        return false;
    fade.pending = false;
    fade.position = 0.0;
    std::memcpy(fade.outgoing, fade.incoming, sizeof(fade.outgoing));
    std::memcpy(fade.incoming, fade.pendingSections, sizeof(fade.incoming));
    return true;
}

// The filter state of two channels, lane by lane, in the kernels' own scaling: each equaliser
// section's state divided by its b0 (the sections run normalised), the coupling filter's scaled
// like its output (see TubeSetup).
struct PairState
{
    alignas(16) double outgoing[numSections][2][2] = {}; // [section][s1, s2][lane]
    alignas(16) double incoming[numSections][2][2] = {};
    alignas(16) double coupling[2][2] = {};
    alignas(16) double highPass[2] = {};
};

struct ShapeJob
{
    const TubeSetup* tubes;
    int oversampling;
    const double* upsampled; // count * oversampling pairs
    double* shaped;          // count * oversampling pairs
    const double* eqIn;      // the "EQIn" glide, every eqInStep-th value per host sample
    int eqInStep;            // 1, or 0 while the glide rests (one value for the chunk)
    int count;               // host samples
    double dryGain;
    Crossfade* fade;
    PairState* state;
};

// The last step of a host sample: dry + (wet - dry) * power, wet = decimated * wetGain.
struct MixJob
{
    const double* dry;       // one pair per host sample: the input 32 samples back
    const double* decimated; // one pair per host sample
    const double* wetGain;   // every glideStep-th value per host sample
    const double* power;     // every glideStep-th value per host sample
    int glideStep;           // 1, or 0 while the glides rest (one value each for the chunk)
    int count;
};

// The steps of a chunk for one layout: a pair of channels, or a single channel, whose buffers
// hold its samples one after the other (where the pair's hold lane 0 and lane 1 side by side).
struct LayoutKernels
{
    // A chunk's input through the InputGuard, lane 0 from `left` and lane 1 from `right` (silence
    // when it is null; a single channel takes `left` alone): the dry path's samples (non-numbers
    // as silence) and the wet path's (also held within the ceiling).
    void (*guardDouble)(const double* left, const double* right, int count, double* dry,
                        double* wet);
    void (*guardFloat)(const float* left, const float* right, int count, double* dry, double* wet);
    // input: inputHistory samples of history, then `count` new ones; writes count * factor. A
    // single channel's come host samples two by two: for host samples 2m and 2m + 1, phase p of
    // each at 2 (m factor + p) and the next element.
    void (*upsample)(const OversamplerSetup& setup, const double* input, int count,
                     double* upsampled);
    // The equaliser, the tube stages and the coupling and output filters, from what upsample
    // wrote to count * factor samples in time order. Returns whether the outgoing cascade ran
    // (a fade was running during the chunk).
    bool (*shape)(const ShapeJob& job);
    // history: the decimator's window (Oversampling::decimationLength samples) followed by
    // count * factor new ones; writes one per host sample.
    void (*decimate)(const OversamplerSetup& setup, const double* history, int count,
                     double* decimated);
    // Writes lane 0 to `left` and lane 1 to `right` (unless it is null; a single channel writes
    // `left` alone).
    void (*mixDouble)(const MixJob& job, double* left, double* right);
    void (*mixFloat)(const MixJob& job, float* left, float* right);
};

struct KernelSet
{
    InstructionSet instructionSet;
    LayoutKernels pair, single;
    // Sets the two biases from this kernel set's own rest outputs.
    void (*computeBiases)(TubeSetup& tubes);
};

// The kernels for a pair (2 lanes) or a single channel (1).
inline const LayoutKernels& layoutKernels(const KernelSet& set, int lanes)
{
    return lanes == 1 ? set.single : set.pair;
}

const KernelSet& baselineKernels();
// What the baseline set runs on in this build: "SSE2", "NEON" or "portable C++".
const char* baselineInstructionSetName();
// Null when the CPU (or the build) has no AVX2 with FMA.
const KernelSet* avx2FmaKernels();
// Null when the CPU has no AVX-512 (foundation, DQ and VL) with FMA.
const KernelSet* avx512Kernels();
// The fastest set this CPU runs.
const KernelSet& fastestKernels();

} // namespace QBK::WetPath
