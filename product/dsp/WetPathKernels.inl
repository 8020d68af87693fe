// The wet path's kernels, written once against the vector operations of SimdBaseline.h (SSE2,
// NEON or plain C++, by architecture), SimdAvx2.h or SimdAvx512.h: the file that includes this
// one includes one of them first. Nothing here names an instruction set.
// Everything here has internal linkage, so the two builds never meet at link time.
//
// Each output is computed by the same sequence of operations whichever way the loops are
// grouped (one or several host samples at a time, any chunk length), so the result does not
// depend on the host's block size.

#include "WetPathKernels.h"

namespace QBK::WetPath
{
namespace
{

constexpr double lastCurvePoint = static_cast<double>(tubeCurvePoints - 1);
constexpr double curveCentre = 0.5 * lastCurvePoint; // where an input of 0 lands

enum SectionCoefficient
{
    B0 = 0,
    B1 = 1,
    A1 = 2,
    B2 = 3,
    A2 = 4
};

// ---------------------------------------------------------------------------------------------
// Interpolator: per host sample, every phase of both lanes from the last 33 inputs. The quads
// hold two phases of the two lanes each, so one broadcast input feeds every phase.

KERNEL_INLINE Quad tapQuad(const OversamplerSetup& setup, int tap, int half)
{
    return quadLoad(setup.upsamplingQuads[tap][half]);
}

template <int Factor> inline void storePhases(double* out, Quad phases01, Quad phases23)
{
    if constexpr (Factor == 4)
    {
        quadStore(out, phases01);
        quadStore(out + 4, phases23);
    }
    else if constexpr (Factor == 2)
        quadStore(out, phases01);
    else
        pairStore(out, lowHalf(phases01));
}

// `newest` points at the pair of the host sample being interpolated.
template <int Factor>
inline void upsampleOne(const OversamplerSetup& setup, const double* newest, double* out)
{
    Quad p01 = quadZero(), p23 = quadZero();
#pragma GCC unroll 33
    for (int j = 0; j < upsamplingTaps; ++j)
    {
        const Quad x = quadBroadcastPair(newest - 2 * j);
        p01 = mulAdd(x, tapQuad(setup, j, 0), p01);
        if constexpr (Factor == 4)
            p23 = mulAdd(x, tapQuad(setup, j, 1), p23);
    }
    storePhases<Factor>(out, p01, p23);
}

// Several host samples at once: an input meets each of them one tap further along, so each
// broadcast serves all of them, and their sums form independent chains that keep the
// multiply-add units busy. Each output still adds its taps in order 0 ... 32, starting from 0,
// exactly as upsampleOne does.
template <int Factor, int Block>
KERNEL_INLINE void upsampleBlock(const OversamplerSetup& setup, const double* newest, double* out)
{
    Quad p01[Block], p23[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        p01[b] = p23[b] = quadZero();
#pragma GCC unroll 40
    for (int j = 1 - Block; j < upsamplingTaps; ++j)
    {
        const Quad x = quadBroadcastPair(newest - 2 * j);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
        {
            const int tap = j + b;
            if (tap < 0 || tap >= upsamplingTaps)
                continue;
            p01[b] = mulAdd(x, tapQuad(setup, tap, 0), p01[b]);
            if constexpr (Factor == 4)
                p23[b] = mulAdd(x, tapQuad(setup, tap, 1), p23[b]);
        }
    }
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        storePhases<Factor>(out + 2 * Factor * b, p01[b], p23[b]);
}

#if defined(TARVEL_KERNELS_HAVE_OCTO)
// At four times oversampling an octo holds all four phases of both lanes: one multiply-add per
// tap and host sample. Each lane adds its taps in the same order as the quad kernels.
template <int Block>
KERNEL_INLINE void upsampleOctoBlock(const OversamplerSetup& setup, const double* newest,
                                     double* out)
{
    Octo phases[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        phases[b] = octoZero();
#pragma GCC unroll 40
    for (int j = 1 - Block; j < upsamplingTaps; ++j)
    {
        const Octo x = octoBroadcastPair(newest - 2 * j);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
        {
            const int tap = j + b;
            if (tap < 0 || tap >= upsamplingTaps)
                continue;
            phases[b] = mulAdd(x, octoLoad(setup.upsamplingQuads[tap][0]), phases[b]);
        }
    }
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        octoStore(out + 8 * b, phases[b]);
}
#endif

template <int Factor>
void upsampleWith(const OversamplerSetup& setup, const double* input, int count, double* upsampled)
{
    const double* newest = input + 2 * inputHistory;
    int i = 0;
#if defined(TARVEL_KERNELS_HAVE_OCTO)
    if constexpr (Factor == 4)
    {
        for (; i + 8 <= count; i += 8)
            upsampleOctoBlock<8>(setup, newest + 2 * i, upsampled + 8 * i);
        for (; i < count; ++i)
            upsampleOctoBlock<1>(setup, newest + 2 * i, upsampled + 8 * i);
        return;
    }
#endif
    for (; i + 4 <= count; i += 4)
        upsampleBlock<Factor, 4>(setup, newest + 2 * i, upsampled + 2 * Factor * i);
    for (; i < count; ++i)
        upsampleOne<Factor>(setup, newest + 2 * i, upsampled + 2 * Factor * i);
}

void upsample(const OversamplerSetup& setup, const double* input, int count, double* upsampled)
{
    switch (setup.oversampling)
    {
    case 4:
        upsampleWith<4>(setup, input, count, upsampled);
        break;
    case 2:
        upsampleWith<2>(setup, input, count, upsampled);
        break;
    default:
        upsampleWith<1>(setup, input, count, upsampled);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Decimator: one output per host sample from the 32 * factor + 1 oversampled samples before
// that host sample's own. A quad holds two consecutive samples of both lanes; the halves are
// summed at the end.

template <int Factor> constexpr int decimationQuads = 16 * Factor + 1;

KERNEL_INLINE Quad decimationQuad(const OversamplerSetup& setup, int q)
{
    return quadLoad(setup.decimationQuads[q]);
}

// `window` points at the oldest pair of the output's window. Even and odd quads go to two
// sums, so that consecutive multiply-adds do not wait for each other.
template <int Factor>
KERNEL_INLINE Pair decimateOne(const OversamplerSetup& setup, const double* window)
{
    Quad sum[2] = {quadZero(), quadZero()};
#pragma GCC unroll 65
    for (int q = 0; q < decimationQuads<Factor>; ++q)
        sum[q % 2] = mulAdd(quadLoad(window + 4 * q), decimationQuad(setup, q), sum[q % 2]);
    return sumOfHalves(quadAdd(sum[0], sum[1]));
}

// Several host samples at once: their windows start `Factor` samples (Factor / 2 quads) apart,
// so each data quad meets every output of the block, each with its own tap quad. The tap quads
// of the last few steps stay in registers (a sliding window), so every quad of data and of taps
// is loaded once per block: loads, not multiply-adds, bound this filter. Each output adds its
// quads exactly as decimateOne does.
template <int Factor, int Block>
KERNEL_INLINE void decimateBlock(const OversamplerSetup& setup, const double* window, double* out)
{
    constexpr int quads = decimationQuads<Factor>;
    constexpr int step = Factor / 2;
    constexpr int taps = (Block - 1) * step + 1;
    Quad sum[Block][2];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        sum[b][0] = sum[b][1] = quadZero();
    Quad tap[taps]; // tap[j] is tap quad q - j
#pragma GCC unroll 8
    for (int j = 0; j < taps; ++j)
        tap[j] = quadZero();
#pragma GCC unroll 80
    for (int q = 0; q < quads + (Block - 1) * step; ++q)
    {
#pragma GCC unroll 8
        for (int j = taps - 1; j > 0; --j)
            tap[j] = tap[j - 1];
        tap[0] = q < quads ? decimationQuad(setup, q) : quadZero();
        const Quad x = quadLoad(window + 4 * q);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
        {
            const int k = q - b * step;
            if (k < 0 || k >= quads)
                continue;
            sum[b][k % 2] = mulAdd(x, tap[b * step], sum[b][k % 2]);
        }
    }
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        pairStore(out + 2 * b, sumOfHalves(quadAdd(sum[b][0], sum[b][1])));
}

#if defined(TARVEL_KERNELS_HAVE_OCTO)
// At four times oversampling an octo holds four consecutive samples of both lanes, and the
// windows of consecutive outputs start one octo apart: the tap octos of the last few steps stay
// in registers, as in decimateBlock. Each output sums its octos in order, from 0.
constexpr int decimationOctos = maxDecimationQuads / 2;

KERNEL_INLINE Octo decimationOcto(const OversamplerSetup& setup, int o)
{
    return octoLoad(setup.decimationQuads[2 * o]);
}

template <int Block>
KERNEL_INLINE void decimateOctoBlock(const OversamplerSetup& setup, const double* window,
                                     double* out)
{
    Octo sum[Block], tap[Block]; // tap[j] is tap octo o - j
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        sum[b] = tap[b] = octoZero();
#pragma GCC unroll 48
    for (int o = 0; o < decimationOctos + Block - 1; ++o)
    {
#pragma GCC unroll 8
        for (int j = Block - 1; j > 0; --j)
            tap[j] = tap[j - 1];
        tap[0] = o < decimationOctos ? decimationOcto(setup, o) : octoZero();
        const Octo x = octoLoad(window + 8 * o);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
        {
            const int k = o - b;
            if (k < 0 || k >= decimationOctos)
                continue;
            sum[b] = mulAdd(x, tap[b], sum[b]);
        }
    }
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        pairStore(out + 2 * b, sumOfPairs(sum[b]));
}
#endif

template <int Factor>
void decimateWith(const OversamplerSetup& setup, const double* history, int count,
                  double* decimated)
{
    int i = 0;
#if defined(TARVEL_KERNELS_HAVE_OCTO)
    if constexpr (Factor == 4)
    {
        for (; i + 8 <= count; i += 8)
            decimateOctoBlock<8>(setup, history + 8 * i, decimated + 2 * i);
        for (; i < count; ++i)
            decimateOctoBlock<1>(setup, history + 8 * i, decimated + 2 * i);
        return;
    }
#endif
    if constexpr (Factor >= 2)
        for (; i + 4 <= count; i += 4)
            decimateBlock<Factor, 4>(setup, history + 2 * Factor * i, decimated + 2 * i);
    for (; i < count; ++i)
        pairStore(decimated + 2 * i, decimateOne<Factor>(setup, history + 2 * Factor * i));
}

void decimate(const OversamplerSetup& setup, const double* history, int count, double* decimated)
{
    switch (setup.oversampling)
    {
    case 4:
        decimateWith<4>(setup, history, count, decimated);
        break;
    case 2:
        decimateWith<2>(setup, history, count, decimated);
        break;
    default:
        decimateWith<1>(setup, history, count, decimated);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Equaliser and tube stages. Every filter here feeds back, so samples run in order; but the
// three table lookups of one sample form a long chain, so the phases of a host sample go
// through one stage after the other, which lets the lookups of different phases overlap.

// A cascade with each section's b0 pulled out (y = x + s1, s1 = b1/b0 x - a1 y + s2,
// s2 = b2/b0 x - a2 y): its output times `gain`, the product of the b0, is the cascade's.
struct Cascade
{
    Pair c[numSections][4]; // b1 / b0, a1, b2 / b0, a2
    double gain;
};

struct CascadeState
{
    Pair s[numSections][2];
};

KERNEL_INLINE void loadCascade(Cascade& cascade, const double (&sections)[numSections][5])
{
    cascade.gain = 1.0;
    for (int s = 0; s < numSections; ++s)
    {
        const double* c = sections[s];
        cascade.c[s][0] = splat(c[B1] / c[B0]);
        cascade.c[s][1] = splat(c[A1]);
        cascade.c[s][2] = splat(c[B2] / c[B0]);
        cascade.c[s][3] = splat(c[A2]);
        cascade.gain *= c[B0];
    }
}

KERNEL_INLINE CascadeState loadState(const double (&state)[numSections][2][2])
{
    CascadeState loaded;
#pragma GCC unroll 3
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            loaded.s[s][k] = pairLoad(state[s][k]);
    return loaded;
}

KERNEL_INLINE void storeState(double (&state)[numSections][2][2], const CascadeState& stored)
{
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            pairStore(state[s][k], stored.s[s][k]);
}

KERNEL_INLINE CascadeState silentState()
{
    CascadeState silent;
#pragma GCC unroll 3
    for (int s = 0; s < numSections; ++s)
        silent.s[s][0] = silent.s[s][1] = splat(0.0);
    return silent;
}

KERNEL_INLINE Pair runCascade(const Cascade& cascade, CascadeState& state, Pair x)
{
#pragma GCC unroll 3
    for (int s = 0; s < numSections; ++s)
    {
        const Pair* c = cascade.c[s];
        Pair* z = state.s[s];
        const Pair y = x + z[0];
        z[0] = negMulAdd(c[1], y, mulAdd(c[0], x, z[1]));
        z[1] = negMulAdd(c[3], y, c[2] * x);
        x = y;
    }
    return x;
}

// The chunk's constants, one lane pair each.
struct Stages
{
    Pair dryGain, firstStageScale, centre, lastPoint, zero;
    Pair triodeBias, pentodeBias;
    Pair coupling[4];
    Pair highPassFeedback;
};

KERNEL_INLINE Stages makeStages(const TubeSetup& setup, double dryGain)
{
    Stages k;
    k.dryGain = splat(dryGain);
    k.firstStageScale = splat(setup.firstStageScale);
    k.centre = splat(curveCentre);
    k.lastPoint = splat(lastCurvePoint);
    k.zero = splat(0.0);
    k.triodeBias = splat(setup.triodeBias);
    k.pentodeBias = splat(setup.pentodeBias);
    for (int i = 0; i < 4; ++i)
        k.coupling[i] = splat(setup.coupling[i]);
    k.highPassFeedback = splat(setup.highPassFeedback);
    return k;
}

// A NaN position lands on point 0, like the plain lookup's clamp.
KERNEL_INLINE Pair clampToCurve(const Stages& k, Pair position)
{
    return lessOr(greaterOr(position, k.zero), k.lastPoint);
}

// The first curve's output (scaled, see TubeSetup) at a curve position.
KERNEL_INLINE Pair firstStage(const Stages& k, const TubeCurves& curves, Pair position)
{
    return interpolate(curves.first, clampToCurve(k, position));
}

// The third curve's output (scaled) from the coupling filter's output.
KERNEL_INLINE Pair secondAndThirdStage(const Stages& k, const TubeCurves& curves, Pair coupled)
{
    const Pair pentodePosition = interpolate(curves.second, clampToCurve(k, coupled + k.centre));
    return interpolate(curves.third, pentodePosition);
}

struct StageState
{
    Pair coupling[2];
    Pair highPass;
};

// First tube stage and the coupling filter: from a first-curve position to the coupled signal.
KERNEL_INLINE Pair firstStageAndCoupling(const Stages& k, const TubeCurves& curves, StageState& z,
                                         Pair position)
{
    const Pair t1 = firstStage(k, curves, position) - k.triodeBias;
    const Pair c1 = t1 + z.coupling[0];
    z.coupling[0] = negMulAdd(k.coupling[1], c1, mulAdd(k.coupling[0], t1, z.coupling[1]));
    z.coupling[1] = negMulAdd(k.coupling[3], c1, k.coupling[2] * t1);
    return c1;
}

// Second and third tube stage and the output high-pass (b1 = -b0, b0 in the third curve).
KERNEL_INLINE Pair secondStageToOutput(const Stages& k, const TubeCurves& curves, StageState& z,
                                       Pair coupled)
{
    const Pair t3 = secondAndThirdStage(k, curves, coupled) - k.pentodeBias;
    const Pair out = t3 + z.highPass;
    z.highPass = negMulSub(k.highPassFeedback, out, t3);
    return out;
}

// The equaliser's output mixed with the unequalised path ("EQIn"), as a first-curve position.
KERNEL_INLINE Pair mixedPosition(const Stages& k, Pair x, Pair eq, Pair eqIn)
{
    const Pair plain = x * k.dryGain;
    return mulAdd(mulAdd(eq - plain, eqIn, plain), k.firstStageScale, k.centre);
}

KERNEL_INLINE bool advanceFade(Crossfade& fade)
{
    return stepCrossfade(fade);
}

struct ShapeContext
{
    const Stages k;
    const TubeCurves& curves;
    Crossfade& fade;
    Cascade incoming, outgoing;
    CascadeState incomingState, outgoingState;
    StageState z;
};

// How the equaliser runs during a chunk.
enum class EqualiserMode
{
    Fading,  // both cascades, cross-faded
    Mixed,   // the incoming cascade, mixed with the unequalised path by the "EQIn" glide
    FullyIn, // the incoming cascade alone ("EQIn" settled at 1)
};

template <EqualiserMode mode>
KERNEL_INLINE Pair equalisedPosition(ShapeContext& s, CascadeState& incomingState, Pair x,
                                     Pair eqIn)
{
    if constexpr (mode == EqualiserMode::Fading)
    {
        if (advanceFade(s.fade))
        {
            loadCascade(s.outgoing, s.fade.outgoing);
            loadCascade(s.incoming, s.fade.incoming);
            s.outgoingState = incomingState;
            incomingState = silentState();
        }
        const Pair a = runCascade(s.outgoing, s.outgoingState, x) * splat(s.outgoing.gain);
        const Pair b = runCascade(s.incoming, incomingState, x) * splat(s.incoming.gain);
        return mixedPosition(s.k, x, mulAdd(b - a, splat(s.fade.position), a), eqIn);
    }
    else if constexpr (mode == EqualiserMode::Mixed)
    {
        const Pair eq = runCascade(s.incoming, incomingState, x) * splat(s.incoming.gain);
        return mixedPosition(s.k, x, eq, eqIn);
    }
    else
    {
        const Pair scale = splat(s.incoming.gain) * s.k.firstStageScale;
        return mulAdd(runCascade(s.incoming, incomingState, x), scale, s.k.centre);
    }
}

template <int Factor, EqualiserMode mode>
KERNEL_INLINE void shapeHostSample(ShapeContext& s, CascadeState& incomingState, StageState& z,
                                   const double* u, double* v, double eqIn)
{
    const Pair glide = splat(eqIn);
    Pair position[Factor];
#pragma GCC unroll 4
    for (int p = 0; p < Factor; ++p)
        position[p] = equalisedPosition<mode>(s, incomingState, pairLoad(u + 2 * p), glide);
    Pair coupled[Factor];
#pragma GCC unroll 4
    for (int p = 0; p < Factor; ++p)
        coupled[p] = firstStageAndCoupling(s.k, s.curves, z, position[p]);
#pragma GCC unroll 4
    for (int p = 0; p < Factor; ++p)
        pairStore(v + 2 * p, secondStageToOutput(s.k, s.curves, z, coupled[p]));
}

// The states live in locals for the whole run: kept in the context, they would pass through
// memory on every sample, and every filter's feedback would wait for it.
template <int Factor, EqualiserMode mode>
KERNEL_INLINE int shapeRun(ShapeContext& s, const ShapeJob& job, int from, int to)
{
    CascadeState incomingState = s.incomingState;
    StageState z = s.z;
    for (int i = from; i < to; ++i)
        shapeHostSample<Factor, mode>(s, incomingState, z, job.upsampled + 2 * Factor * i,
                                      job.shaped + 2 * Factor * i, job.eqIn[i]);
    s.incomingState = incomingState;
    s.z = z;
    return to;
}

KERNEL_INLINE bool fadeRunning(const Crossfade& fade)
{
    return fade.position != 1.0 || fade.pending;
}

template <int Factor> bool shapeWith(const ShapeJob& job)
{
    const TubeSetup& tubes = *job.tubes;
    PairState& state = *job.state;
    ShapeContext s{makeStages(tubes, job.dryGain), tubes.curves, *job.fade, {}, {}, {}, {}, {}};
    loadCascade(s.incoming, s.fade.incoming);
    loadCascade(s.outgoing, s.fade.outgoing);
    s.incomingState = loadState(state.incoming);
    s.outgoingState = loadState(state.outgoing);
    s.z = {{pairLoad(state.coupling[0]), pairLoad(state.coupling[1])}, pairLoad(state.highPass)};

    // While a fade runs (or is about to start) both cascades run, as the signal chain
    // describes them; a host sample's phases all run that way.
    int i = 0;
    bool ranOutgoing = false;
    while (i < job.count && fadeRunning(s.fade))
    {
        i = shapeRun<Factor, EqualiserMode::Fading>(s, job, i, i + 1);
        ranOutgoing = true;
    }

    // Otherwise the outgoing cascade has weight 0 and its state is replaced at the next
    // hand-over: skip it. The output differs from running it only by rounding.
    bool fullyIn = true;
    for (int n = i; n < job.count; ++n)
        fullyIn = fullyIn && job.eqIn[n] == 1.0;
    if (fullyIn)
        shapeRun<Factor, EqualiserMode::FullyIn>(s, job, i, job.count);
    else
        shapeRun<Factor, EqualiserMode::Mixed>(s, job, i, job.count);

    storeState(state.incoming, s.incomingState);
    storeState(state.outgoing, s.outgoingState);
    pairStore(state.coupling[0], s.z.coupling[0]);
    pairStore(state.coupling[1], s.z.coupling[1]);
    pairStore(state.highPass, s.z.highPass);
    return ranOutgoing;
}

bool shape(const ShapeJob& job)
{
    switch (job.oversampling)
    {
    case 4:
        return shapeWith<4>(job);
    case 2:
        return shapeWith<2>(job);
    default:
        return shapeWith<1>(job);
    }
}

// ---------------------------------------------------------------------------------------------
// Output: the wet path against the delayed dry signal.

KERNEL_INLINE Pair mixed(const MixJob& job, int i)
{
    const Pair dry = pairLoad(job.dry + 2 * i);
    const Pair wet = pairLoad(job.decimated + 2 * i) * splat(job.wetGain[i]);
    return mulAdd(wet - dry, splat(job.power[i]), dry);
}

template <typename Sample> void mix(const MixJob& job, Sample* left, Sample* right)
{
    for (int i = 0; i < job.count; ++i)
        storeLanes(mixed(job, i), left, right, i);
}

// The first curve's output at rest and the third curve's output when the second stage idles,
// by the same arithmetic as the chain, so that subtracting them leaves exactly 0 for silence.
void computeBiases(TubeSetup& setup)
{
    setup.triodeBias = 0.0;
    setup.pentodeBias = 0.0;
    const Stages k = makeStages(setup, 0.0);
    double rest[2];
    pairStore(rest, firstStage(k, setup.curves, mulAdd(k.zero, k.firstStageScale, k.centre)));
    setup.triodeBias = rest[0];
    pairStore(rest, secondAndThirdStage(k, setup.curves, k.zero));
    setup.pentodeBias = rest[0];
}

} // namespace
} // namespace QBK::WetPath
