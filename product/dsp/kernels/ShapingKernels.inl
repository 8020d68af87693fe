// The equaliser's cascades (EqualiserCascade) and the tube stages with their coupling and output
// filters (TubeStages), for the instruction set WetPathKernels.inl was included with.

namespace QBK::WetPath
{
namespace
{

using C = SecondOrderSection::Coefficient;
using PairOps = StageOps<2>; // the stages' arithmetic (StageKernels.inl) on two channels

// Equaliser and tube stages. Every filter here feeds back, so samples run in order; but the
// three table lookups of one sample form a long chain, so the phases of a host sample go
// through one stage after the other, which lets the lookups of different phases overlap.

// A cascade with each section's b0 pulled out (see runSection): its output times `gain`, the
// product of the b0, is the cascade's.
struct Cascade
{
    Pair coefficients[numSections][sectionCoefficients];
    double gain;
};

struct CascadeState
{
    Pair sections[numSections][2]; // each section's s1 and s2
};

KERNEL_INLINE void loadCascade(Cascade& cascade, const SecondOrderSection (&sections)[numSections])
{
    cascade.gain = 1.0;
    for (int s = 0; s < numSections; ++s)
    {
        const SecondOrderSection& c = sections[s];
        cascade.coefficients[s][SectionB1] = splat(c[C::B1] / c[C::B0]);
        cascade.coefficients[s][SectionA1] = splat(c[C::A1]);
        cascade.coefficients[s][SectionB2] = splat(c[C::B2] / c[C::B0]);
        cascade.coefficients[s][SectionA2] = splat(c[C::A2]);
        cascade.gain *= c[C::B0];
    }
}

KERNEL_INLINE CascadeState loadState(const double (&state)[numSections][2][2])
{
    CascadeState loaded;
#pragma GCC unroll 3
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            loaded.sections[s][k] = pairLoad(state[s][k]);
    return loaded;
}

KERNEL_INLINE void storeState(double (&state)[numSections][2][2], const CascadeState& stored)
{
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            pairStore(state[s][k], stored.sections[s][k]);
}

KERNEL_INLINE CascadeState silentState()
{
    CascadeState silent;
#pragma GCC unroll 3
    for (int s = 0; s < numSections; ++s)
        silent.sections[s][0] = silent.sections[s][1] = splat(0.0);
    return silent;
}

KERNEL_INLINE Pair runCascade(const Cascade& cascade, CascadeState& state, Pair x)
{
    return runSections<PairOps>(cascade.coefficients, state.sections, x);
}

// The chunk's constants, one lane pair each.
struct Stages
{
    Pair dryGain, firstStageScale;
    CurveConstants<PairOps> curve;
    Pair coupling[sectionCoefficients];
    Pair highPassFeedback;
};

KERNEL_INLINE Stages makeStages(const TubeSetup& setup, double dryGain)
{
    Stages k;
    k.dryGain = splat(dryGain);
    k.firstStageScale = splat(setup.firstStageScale);
    k.curve = curveConstants<PairOps>(setup.triodeBias, setup.pentodeBias);
    for (int i = 0; i < sectionCoefficients; ++i)
        k.coupling[i] = splat(setup.coupling[i]);
    k.highPassFeedback = splat(setup.highPassFeedback);
    return k;
}

struct StageState
{
    Pair coupling[2];
    Pair highPass;
};

// The coupling filter, from the first stage's swing to the coupled signal.
KERNEL_INLINE Pair couple(const Stages& k, StageState& z, Pair swing)
{
    return runSection<PairOps>(k.coupling, z.coupling, swing);
}

// The output high-pass, from the third stage's swing.
KERNEL_INLINE Pair highPass(const Stages& k, StageState& z, Pair swing)
{
    return highPass<PairOps>(k.highPassFeedback, z.highPass, swing);
}

// First tube stage and the coupling filter: from a first-curve position to the coupled signal.
KERNEL_INLINE Pair firstStageAndCoupling(const Stages& k, const TubeCurves& curves, StageState& z,
                                         Pair position)
{
    return couple(k, z, firstStageSwing<PairOps>(curves, k.curve, position));
}

// Second and third tube stage and the output high-pass.
KERNEL_INLINE Pair secondStageToOutput(const Stages& k, const TubeCurves& curves, StageState& z,
                                       Pair coupled)
{
    return highPass(k, z, thirdStageSwing<PairOps>(curves, k.curve, coupled));
}

// The equaliser's output mixed with the unequalised path ("EQIn"), as a first-curve position.
KERNEL_INLINE Pair mixedPosition(const Stages& k, Pair x, Pair eq, Pair eqIn)
{
    return mixedPosition<PairOps>(x, eq, eqIn, k.dryGain, k.firstStageScale, k.curve.centre);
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

template <EqualiserMode Mode>
KERNEL_INLINE Pair equalisedPosition(ShapeContext& s, CascadeState& incomingState, Pair x,
                                     Pair eqIn)
{
    if constexpr (Mode == EqualiserMode::Fading)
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
    else if constexpr (Mode == EqualiserMode::Mixed)
    {
        const Pair eq = runCascade(s.incoming, incomingState, x) * splat(s.incoming.gain);
        return mixedPosition(s.k, x, eq, eqIn);
    }
    else
    {
        const Pair scale = splat(s.incoming.gain) * s.k.firstStageScale;
        return mulAdd(runCascade(s.incoming, incomingState, x), scale, s.k.curve.centre);
    }
}

// `Samples` host samples at once, each of `Factor` phases: every phase of the group goes through
// one stage after the other, so that the lookups of different phases overlap. Each phase meets
// the same operations in the same order whatever the group, so the grouping does not change
// the output. The group's "EQIn" values are `eqInStep` apart (0: one for the chunk).
template <int Factor, int Samples, EqualiserMode Mode>
KERNEL_INLINE void shapeHostSamples(ShapeContext& s, CascadeState& incomingState, StageState& z,
                                    const double* u, double* v, const double* eqIn, int eqInStep)
{
    constexpr int phases = Factor * Samples;
    Pair glide[Samples];
#pragma GCC unroll 4
    for (int i = 0; i < Samples; ++i)
        glide[i] = splat(eqIn[i * eqInStep]);
    Pair position[phases];
#pragma GCC unroll 4
    for (int p = 0; p < phases; ++p)
        position[p] =
            equalisedPosition<Mode>(s, incomingState, pairLoad(u + 2 * p), glide[p / Factor]);
    Pair coupled[phases];
#pragma GCC unroll 4
    for (int p = 0; p < phases; ++p)
        coupled[p] = firstStageAndCoupling(s.k, s.curves, z, position[p]);
#pragma GCC unroll 4
    for (int p = 0; p < phases; ++p)
        pairStore(v + 2 * p, secondStageToOutput(s.k, s.curves, z, coupled[p]));
}

// How a chunk's samples meet the stages: here two channels side by side in the lanes; a single
// channel (MonoShapingKernels.inl) has its own. Each loads and stores the filter states and runs
// host samples [from, to) in one equaliser mode.
struct PairLanes
{
    static KERNEL_INLINE void load(ShapeContext& s, const PairState& state)
    {
        s.incomingState = loadState(state.incoming);
        s.outgoingState = loadState(state.outgoing);
        s.z = {{pairLoad(state.coupling[0]), pairLoad(state.coupling[1])},
               pairLoad(state.highPass)};
    }

    static KERNEL_INLINE void store(const ShapeContext& s, PairState& state)
    {
        storeState(state.incoming, s.incomingState);
        storeState(state.outgoing, s.outgoingState);
        pairStore(state.coupling[0], s.z.coupling[0]);
        pairStore(state.coupling[1], s.z.coupling[1]);
        pairStore(state.highPass, s.z.highPass);
    }

    // The states live in locals for the whole run: kept in the context, they would pass
    // through memory on every sample, and every filter's feedback would wait for it. Below four
    // times oversampling, host samples run in groups of four phases (a fade steps one host
    // sample at a time: its hand-over reloads the cascades).
    template <int Factor, EqualiserMode Mode>
    static KERNEL_INLINE void run(ShapeContext& s, const ShapeJob& job, int from, int to)
    {
        constexpr int group = Mode == EqualiserMode::Fading ? 1 : maxFactor / Factor;
        CascadeState incomingState = s.incomingState;
        StageState z = s.z;
        int i = from;
        if constexpr (group > 1)
            for (; i + group <= to; i += group)
                shapeHostSamples<Factor, group, Mode>(
                    s, incomingState, z, job.upsampled + 2 * Factor * i,
                    job.shaped + 2 * Factor * i, job.eqIn + i * job.eqInStep, job.eqInStep);
        for (; i < to; ++i)
            shapeHostSamples<Factor, 1, Mode>(s, incomingState, z, job.upsampled + 2 * Factor * i,
                                              job.shaped + 2 * Factor * i,
                                              job.eqIn + i * job.eqInStep, job.eqInStep);
        s.incomingState = incomingState;
        s.z = z;
    }
};

KERNEL_INLINE bool fadeRunning(const Crossfade& fade)
{
    return fade.position != 1.0 || fade.pending;
}

// Whether "EQIn" is exactly 1 from host sample `from` to the end of the chunk.
KERNEL_INLINE bool fullyInFrom(const ShapeJob& job, int from)
{
    if (job.eqInStep == 0)
        return job.eqIn[0] == 1.0;
    for (int n = from; n < job.count; ++n)
        if (job.eqIn[n] != 1.0)
            return false;
    return true;
}

template <int Factor, typename Lanes> bool shapeWith(const ShapeJob& job)
{
    const TubeSetup& tubes = *job.tubes;
    ShapeContext s{makeStages(tubes, job.dryGain), tubes.curves, *job.fade, {}, {}, {}, {}, {}};
    loadCascade(s.incoming, s.fade.incoming);
    loadCascade(s.outgoing, s.fade.outgoing);
    Lanes::load(s, *job.state);

    // While a fade runs (or is about to start) both cascades run, as the signal chain
    // describes them; a host sample's phases all run that way.
    int i = 0;
    bool ranOutgoing = false;
    for (; i < job.count && fadeRunning(s.fade); ++i)
    {
        Lanes::template run<Factor, EqualiserMode::Fading>(s, job, i, i + 1);
        ranOutgoing = true;
    }

    // Otherwise the outgoing cascade has weight 0 and its state is replaced at the next
    // hand-over: skip it. The output differs from running it only by rounding.
    if (fullyInFrom(job, i))
        Lanes::template run<Factor, EqualiserMode::FullyIn>(s, job, i, job.count);
    else
        Lanes::template run<Factor, EqualiserMode::Mixed>(s, job, i, job.count);
    Lanes::store(s, *job.state);
    return ranOutgoing;
}

bool shape(const ShapeJob& job)
{
    switch (job.oversampling)
    {
    case 4:
        return shapeWith<4, PairLanes>(job);
    case 2:
        return shapeWith<2, PairLanes>(job);
    default:
        return shapeWith<1, PairLanes>(job);
    }
}

// The first curve's output at rest and the third curve's output when the second stage idles,
// by the same arithmetic as the chain, so that subtracting them leaves exactly 0 for silence.
void computeBiases(TubeSetup& setup)
{
    setup.triodeBias = 0.0;
    setup.pentodeBias = 0.0;
    const Stages k = makeStages(setup, 0.0);
    const CurveConstants<PairOps>& c = k.curve;
    double rest[2];
    pairStore(rest,
              firstCurve<PairOps>(setup.curves, c, mulAdd(c.zero, k.firstStageScale, c.centre)));
    setup.triodeBias = rest[0];
    pairStore(rest, secondAndThirdCurve<PairOps>(setup.curves, c, c.zero));
    setup.pentodeBias = rest[0];
}

} // namespace
} // namespace QBK::WetPath
