// The equaliser and tube stages for a single channel. Its filters feed back sample by sample, so
// they cannot take two samples of the channel at once: the equaliser's three sections take one
// lane each instead (PipelinedCascade), the coupling filter and the output high-pass run in
// lane 0 of a pair. The three curve lookups between them do not feed back, so they run four
// samples per vector (two where a back-end holds only pairs in one register). Every sample meets
// the same operations in the same order as lane 0 of a pair does: a mono engine sounds as the
// left channel of a stereo one, to the bit.

namespace QBK::WetPath
{
namespace
{

// {a[0], b[0]}: two samples, each from lane 0 of a filter's output, side by side.
KERNEL_INLINE Pair lowLanes(Pair a, Pair b)
{
    return Pair{a[0], b[0]};
}

// Where the interpolator left phase `p` of host sample `n` (see upsampleMonoWith).
template <int Factor> KERNEL_INLINE int upsampledAt(int n, int p)
{
    const auto sample = static_cast<unsigned>(n); // never negative: the shifts need no sign
    return static_cast<int>((sample >> 1) * 2 * Factor + 2 * static_cast<unsigned>(p) +
                            (sample & 1));
}

// The curves' constants on the lookups' vectors.
template <typename Lookup> KERNEL_INLINE CurveConstants<Lookup> lookupConstants(const Stages& k)
{
    return curveConstants<Lookup>(k.curve.triodeBias[0], k.curve.pentodeBias[0]);
}

// Lane 0 of `count` pairs from `from` on, in the lanes of one lookup vector (the last repeated
// where they run out).
template <typename Lookup, int Width, int Count>
KERNEL_INLINE typename Lookup::V lanesOf(const Pair (&samples)[Count], int from)
{
    Pair lanes[Width];
#pragma GCC unroll 4
    for (int k = 0; k < Width; ++k)
        lanes[k] = samples[from + k < Count ? from + k : Count - 1];
    return Lookup::gather(lanes);
}

// The tube stages for `Samples` host samples whose first-curve positions are at `v`, where
// their shaped samples go. The filters run phase by phase in lane 0 of a pair, the lookups four
// phases (or two) at once.
template <int Factor, int Samples>
KERNEL_INLINE void shapeMonoPositions(const ShapeContext& s, StageState& z, double* v)
{
    constexpr int phases = Factor * Samples;
    constexpr int width = phases % 4 == 0 ? 4 : 2;
    constexpr int vectors = (phases + width - 1) / width;
    using Lookup = StageOps<width>;
    const auto c = lookupConstants<Lookup>(s.k);
    typename Lookup::V swing[vectors];
#pragma GCC unroll 2
    for (int q = 0; q < vectors; ++q)
        swing[q] = firstStageSwing<Lookup>(s.curves, c, LaneOps<width>::load(v + q * width));
    Pair coupled[phases];
#pragma GCC unroll 4
    for (int p = 0; p < phases; ++p)
        coupled[p] = couple(s.k, z, Lookup::lane(swing[p / width], p % width));
#pragma GCC unroll 2
    for (int q = 0; q < vectors; ++q)
        swing[q] = thirdStageSwing<Lookup>(s.curves, c, lanesOf<Lookup, width>(coupled, q * width));
    Pair out[phases];
#pragma GCC unroll 4
    for (int p = 0; p < phases; ++p)
        out[p] = highPass(s.k, z, Lookup::lane(swing[p / width], p % width));
#pragma GCC unroll 2
    for (int q = 0; q < (phases + 1) / 2; ++q)
    {
        if (2 * q + 1 < phases)
            pairStore(v + 2 * q, lowLanes(out[2 * q], out[2 * q + 1]));
        else
            storeLane0(out[2 * q], v + 2 * q);
    }
}

// While a fade runs: host sample `n` of the chunk, both cascades phase by phase, then the stages.
template <int Factor>
KERNEL_INLINE void shapeMonoFading(ShapeContext& s, CascadeState& incomingState, StageState& z,
                                   const ShapeJob& job, int n)
{
    double* v = job.shaped + Factor * n;
#pragma GCC unroll 4
    for (int p = 0; p < Factor; ++p)
        storeLane0(equalisedPosition<EqualiserMode::Fading>(
                       s, incomingState, splat(job.upsampled[upsampledAt<Factor>(n, p)]),
                       splat(job.eqIn[n * job.eqInStep])),
                   v + p);
    shapeMonoPositions<Factor, 1>(s, z, v);
}

// ---------------------------------------------------------------------------------------------
// Outside a fade the equaliser runs over the whole run first, into the positions of the first
// curve (where the shaped samples will go), and the tube stages follow group by group. The
// incoming cascade's three sections run in lanes 0, 1 and 2 of one vector, each a sample behind
// the one before: a sample enters section 1 while the one before is in section 2 and the one
// before that in section 3. Each section runs runSection (StageKernels.inl), as a pair's does.
class PipelinedCascade
{
public:
    using Ops = StageOps<4>;
    using V = Ops::V;

    static_assert(numSections == 3,
                  "the three sections and the coupling filter fill a quad's lanes");
    static constexpr int couplingLane = numSections;
    static constexpr int allSections = (1 << numSections) - 1;
    // Steps from a phase entering the cascade to its output.
    static constexpr int delay = numSections - 1;

    // The sections (a bit per lane) that take a sample at step j of a run of `count`: section
    // s + 1 takes sample j - s.
    static constexpr int sectionsTaking(int j, int count)
    {
        int sections = 0;
        for (int s = 0; s < numSections; ++s)
            if (j - s >= 0 && j - s < count)
                sections |= 1 << s;
        return sections;
    }
    // The first steps of a run (any count beyond them) and the steps after its last sample.
    static constexpr int sectionsFilling(int j) { return sectionsTaking(j, delay + 1); }
    static constexpr int sectionsDraining(int j)
    {
        return sectionsTaking(delay + 1 + j, delay + 1);
    }

    KERNEL_INLINE PipelinedCascade(const Cascade& cascade, const CascadeState& state)
    {
        for (int k = 0; k < sectionCoefficients; ++k)
            coefficients[k] = sectionLanes(cascade.coefficients[0][k], cascade.coefficients[1][k],
                                           cascade.coefficients[2][k]);
        states[0] = sectionLanes(state.sections[0][0], state.sections[1][0], state.sections[2][0]);
        states[1] = sectionLanes(state.sections[0][1], state.sections[1][1], state.sections[2][1]);
        outputs = Ops::splatAll(0.0);
    }

    KERNEL_INLINE void storeTo(CascadeState& state) const
    {
        for (int s = 0; s < numSections; ++s)
        {
            state.sections[s][0] = splat(Ops::lane(states[0], s)[0]);
            state.sections[s][1] = splat(Ops::lane(states[1], s)[0]);
        }
    }

    // One step with `x` (lane 0) entering section 1. Only the sections whose lane is set in
    // `Active` take a sample (the pipeline fills and drains at the ends of a run). Returns the
    // sections' outputs: lane 2 is the cascade's for the sample two steps back.
    template <int Active> KERNEL_INLINE V step(Pair x)
    {
        return advance<Active>(Ops::shiftIn(outputs, x));
    }

    // The tube stages' coupling filter has the form of a section, with its b0 pulled out too:
    // where the pipeline runs full, it takes lane 3, which no section uses, and runs in the same
    // operations as the sections (GroupPipeline::steadyPass).
    KERNEL_INLINE void takeCoupling(const Stages& k, const StageState& z)
    {
        for (int i = 0; i < sectionCoefficients; ++i)
            coefficients[i] = intoCouplingLane(coefficients[i], k.coupling[i][0]);
        states[0] = intoCouplingLane(states[0], z.coupling[0][0]);
        states[1] = intoCouplingLane(states[1], z.coupling[1][0]);
    }

    KERNEL_INLINE void giveCoupling(StageState& z)
    {
        z.coupling[0] = splat(Ops::lane(states[0], couplingLane)[0]);
        z.coupling[1] = splat(Ops::lane(states[1], couplingLane)[0]);
        for (int i = 0; i < sectionCoefficients; ++i)
            coefficients[i] = intoCouplingLane(coefficients[i], 0.0);
        states[0] = intoCouplingLane(states[0], 0.0);
        states[1] = intoCouplingLane(states[1], 0.0);
    }

    // A step of the full pipeline with the coupling filter's lane of `t` entering it; that lane
    // of the result is the filter's output.
    KERNEL_INLINE V stepWithCoupling(Pair x, V t)
    {
        return advance<allSections>(
            Ops::template blend<1 << couplingLane>(Ops::shiftIn(outputs, x), t));
    }

    // Step `j` of a run of `count` samples, decided as it runs.
    KERNEL_INLINE V stepAt(int j, int count, Pair x)
    {
        // sectionsTaking spelt out: as a loop, or a fold, it costs the steady passes in the same
        // kernel a register (1 to 2 % more instructions).
        static_assert(numSections == 3, "a term per section");
        const int active = (j < count ? 1 : 0) | (j >= 1 && j - 1 < count ? 2 : 0) |
                           (j >= 2 && j - 2 < count ? 4 : 0);
        switch (active)
        {
        case 1:
            return step<1>(x);
        case 2:
            return step<2>(x);
        case 3:
            return step<3>(x);
        case 4:
            return step<4>(x);
        case 6:
            return step<6>(x);
        default:
            return step<7>(x);
        }
    }

private:
    template <int Active> KERNEL_INLINE V advance(V in)
    {
        const V before[2] = {states[0], states[1]};
        outputs = runSection<Ops>(coefficients, states, in);
        if constexpr (Active != allSections)
            for (int k = 0; k < 2; ++k)
                states[k] = Ops::template blend<Active>(before[k], states[k]);
        return outputs;
    }

    static KERNEL_INLINE V intoCouplingLane(V v, double x)
    {
        return Ops::template blend<1 << couplingLane>(v, Ops::splatAll(x));
    }

    // Lane 0 of each section's pair in lanes 0 to 2, 0 in lane 3. The 0 is blended in rather
    // than gathered, where the compiler would write a register move that valgrind cannot run.
    static KERNEL_INLINE V sectionLanes(Pair first, Pair second, Pair third)
    {
        const Pair lanes[4] = {first, second, third, third};
        return Ops::template blend<allSections>(Ops::splatAll(0.0), Ops::gather(lanes));
    }

    // Section s + 1's in lane s, the coupling filter's or 0 in lane 3.
    V coefficients[sectionCoefficients];
    V states[2]; // the sections' states (s1, s2), likewise
    V outputs;   // the sections' last outputs
};

// Outside a fade the phases run in groups of four through a pipeline whose steps run some groups
// behind each other. Each step's filter feeds back sample by sample; run one after the other
// over a run, the steps would wait on each other's chains, while groups apart their chains are
// independent and the processor runs them side by side. A group's samples pass from step to
// step in one vector. The last group of a run may be short (fewer than four phases); its
// missing lanes carry whatever the vectors held, and no filter takes them.
//
// The schedule: in pass g each step runs on the group its lag puts behind the equaliser's.
//
//   step                          lag  group   hands on           held for (passes)
//   equalise: cascade and mix      0   g       positions of g-1   2: positions, earlierPositions
//   first stage, coupling filter   3   g - 3   coupled            1: coupled
//   second and third stage         4   g - 4   swung              2: swung, earlierSwung
//   output high-pass               6   g - 6   shaped samples
//
//   passes 0 .. 5                filling: a step joins at the pass that equals its lag
//   passes 6 .. groups - 1       steady (steadyPass): all steps, the first stage a pass ahead
//   passes groups .. groups + 5  draining: a step runs while its group is one of the run's
template <int Factor, EqualiserMode Mode> class GroupPipeline
{
public:
    using Lookup = StageOps<4>;
    using V = Lookup::V;

    KERNEL_INLINE GroupPipeline(const ShapeContext& s, const CascadeState& cascadeState,
                                const StageState& z, const ShapeJob& job, int from, int to)
        : context(s), job(job), tubeFilters(z), from(from), count((to - from) * Factor),
          shaped(job.shaped + Factor * from), cascade(s.incoming, cascadeState),
          curve(lookupConstants<Lookup>(s.k)),
          positionScale(Lookup::splatAll((splat(s.incoming.gain) * s.k.firstStageScale)[0])),
          gain(Lookup::splatAll(s.incoming.gain)), dryGain(Lookup::splatAll(s.k.dryGain[0])),
          scale(Lookup::splatAll(s.k.firstStageScale[0]))
    {
    }

    KERNEL_INLINE void run(CascadeState& cascadeState, StageState& stageState)
    {
        const int groups = (count + 3) / 4;
        if (count % 4 == 0 && groups >= outputLag)
            runWholeGroups(groups);
        else
            for (int g = 0; g < groups + outputLag; ++g)
                pass<Entry::Any, allSteps>(g, groups);
        cascade.storeTo(cascadeState);
        stageState = tubeFilters;
    }

private:
    // The steps after the equaliser, and the schedule's lags: how many groups behind the
    // equaliser each runs. The coupling filter runs in the cascade's free lane, so its input,
    // which depends on the cascade's outputs, comes from two passes back: one pass back, each
    // pass's cascade would wait on the lookups of the one before. The two chained lookups of
    // the second and third stage take longer than a pass lasts, so the high-pass takes their
    // output two passes after they start, not one: the processor retires in order, and with
    // one the next pass could not retire until they had finished.
    enum Step
    {
        CoupleStep,
        SwingStep,
        OutputStep
    };
    static constexpr int stepCount = OutputStep + 1;
    static constexpr int lags[stepCount] = {3, 4, 6};
    static constexpr int couplingLag = lags[CoupleStep], swingLag = lags[SwingStep],
                         outputLag = lags[OutputStep];

    // A pass's steps, one flag each.
    static constexpr int runsCoupling = 1 << CoupleStep, runsSwing = 1 << SwingStep,
                         runsOutput = 1 << OutputStep,
                         allSteps = runsCoupling | runsSwing | runsOutput;
    // Draining only: the last steady pass ran the first stage on the group this pass couples.
    static constexpr int firstSwungAhead = 1 << stepCount;

    // What the schedule's hand-overs hold (see pass): the positions leave the equaliser a group
    // late and wait two passes; the coupled signal waits one, the swings two.
    static_assert(PipelinedCascade::delay < 4, "a group's positions leave in the next pass");
    static_assert(couplingLag == 1 + 2, "positions wait in positions and earlierPositions");
    static_assert(swingLag == couplingLag + 1, "the coupled signal waits in coupled");
    static_assert(outputLag == swingLag + 2, "swings wait in swung and earlierSwung");
    static_assert(couplingLag < swingLag && swingLag < outputLag, "the steps run in order");

    // The steps of filling pass g, and of draining pass groups + d: each runs on its group
    // when that group is one of the run's (the run has at least outputLag groups).
    static constexpr int fillingSteps(int g)
    {
        int steps = 0;
        for (int step = 0; step < stepCount; ++step)
            if (g >= lags[step])
                steps |= 1 << step;
        return steps;
    }
    static constexpr int drainingSteps(int d)
    {
        int steps = d == 0 ? firstSwungAhead : 0;
        for (int step = 0; step < stepCount; ++step)
            if (d < lags[step])
                steps |= 1 << step;
        return steps;
    }

    // Two steady passes a loop turn where the back-end has 32 vector registers (measured 2 to
    // 3 % faster); with 16, the longer turn spills more values and runs 5 % slower.
    static constexpr int steadyPassesPerTurn = LaneOps<8>::native ? 2 : 1;

    // How the phases of a pass enter the cascade.
    enum class Entry
    {
        None,     // they do not (the run's phases have all entered)
        Filling,  // the run's first four: the pipeline fills
        Full,     // four phases, the pipeline full
        Draining, // none: the last two phases leave
        Any,      // any of these, decided as the pass runs
    };

    // A run of whole groups, at least outputLag of them: each pass's work known when the kernel
    // compiles.
    KERNEL_INLINE void runWholeGroups(int groups)
    {
        static_assert(fillingSteps(outputLag) == allSteps && drainingSteps(outputLag) == 0,
                      "filling and draining last outputLag passes each");
        fill(groups, std::make_integer_sequence<int, outputLag>{});
        cascade.takeCoupling(context.k, tubeFilters);
        nextFirstSwung = firstSwing(earlierPositions);
#pragma GCC unroll steadyPassesPerTurn
        for (int g = outputLag; g < groups; ++g)
            steadyPass(g);
        cascade.giveCoupling(tubeFilters);
        drain(groups, std::make_integer_sequence<int, outputLag>{});
    }

    template <int... G> KERNEL_INLINE void fill(int groups, std::integer_sequence<int, G...>)
    {
        (pass < G == 0 ? Entry::Filling : Entry::Full, fillingSteps(G) > (G, groups), ...);
    }

    template <int... D> KERNEL_INLINE void drain(int groups, std::integer_sequence<int, D...>)
    {
        (pass < D == 0 ? Entry::Draining : Entry::None, drainingSteps(D) > (groups + D, groups),
         ...);
    }

    // Pass g: the equaliser on group g, the other steps (those in `Steps`) on the groups behind
    // it. With Entry::Any each step checks whether its group exists and is whole.
    template <Entry E, int Steps> KERNEL_INLINE void pass(int g, int groups)
    {
        constexpr bool checked = E == Entry::Any;
        constexpr bool couples = (Steps & runsCoupling) != 0, swings = (Steps & runsSwing) != 0,
                       outputs = (Steps & runsOutput) != 0;
        const V positionsBehind = earlierPositions, coupledBehind = coupled,
                swungBehind = earlierSwung;
        earlierPositions = positions;
        earlierSwung = swung;
        if (E != Entry::None && (!checked || g <= groups))
            equalise<E>(g);
        if (couples && (!checked || (g >= couplingLag && g - couplingLag < groups)))
            coupled = couple<!checked>(g - couplingLag, (Steps & firstSwungAhead) != 0
                                                            ? nextFirstSwung
                                                            : firstSwing(positionsBehind));
        if (swings && (!checked || (g >= swingLag && g - swingLag < groups)))
            swung = swing(coupledBehind);
        if (outputs && (!checked || (g >= outputLag && g - outputLag < groups)))
            output<!checked>(g - outputLag, swungBehind);
    }

    // A pass with every step on a whole group. The lookups come first (they wait on nothing of
    // this pass); the first stage's is for the next pass's coupling filter, so that the cascade
    // never waits on a lookup started in its own pass. Then, phase by phase, a step of the
    // cascade, which runs the coupling filter in its free lane, and a step of the output
    // high-pass, so that the processor finds their chains side by side.
    KERNEL_INLINE void steadyPass(int g)
    {
        const V firstSwung = nextFirstSwung;
        nextFirstSwung = firstSwing(positions);
        const V swungBehind = earlierSwung;
        earlierSwung = swung;
        swung = swing(coupled);
        Pair in[4], y[4];
        PipelinedCascade::V out[4];
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p)
        {
            in[p] = splat(input(g, p));
            out[p] = cascade.stepWithCoupling(in[p], Lookup::broadcastLane(firstSwung, p));
            y[p] = highPass(context.k, tubeFilters, Lookup::lane(swungBehind, p));
        }
        leave(g, in, out);
        coupled =
            Lookup::laneOfEach<PipelinedCascade::couplingLane>(out[0], out[1], out[2], out[3]);
        storeLow(g - outputLag, y);
    }

    // Steps 4g to 4g + 3 of the cascade (those before count + delay): the phases of group g
    // enter, and with the two phases held from the pass before, group g - 1's positions leave.
    template <Entry E> KERNEL_INLINE void equalise(int g)
    {
        Pair in[4];
        PipelinedCascade::V out[4];
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p)
            enter<E>(g, p, in[p], out[p]);
        leave(g, in, out);
    }

    // Phase p of group g into the cascade: its input into `in`, the step's output into `out`.
    template <Entry E> KERNEL_INLINE void enter(int g, int p, Pair& in, PipelinedCascade::V& out)
    {
        const int t = 4 * g + p;
        in = splat(0.0);
        out = Lookup::splatAll(0.0);
        using Cascade = PipelinedCascade;
        static_assert(Cascade::delay == 2, "two steps to fill and two to drain");
        if constexpr (E == Entry::Draining)
        {
            if (p < Cascade::delay)
                out = p == 0 ? cascade.template step<Cascade::sectionsDraining(0)>(in)
                             : cascade.template step<Cascade::sectionsDraining(1)>(in);
            return;
        }
        if (E == Entry::Any && t >= count + Cascade::delay)
            return;
        if (E != Entry::Any || t < count)
            in = splat(input(g, p));
        if constexpr (E == Entry::Filling)
            out = p == 0   ? cascade.template step<Cascade::sectionsFilling(0)>(in)
                  : p == 1 ? cascade.template step<Cascade::sectionsFilling(1)>(in)
                           : cascade.template step<Cascade::allSections>(in);
        else if constexpr (E == Entry::Full)
            out = cascade.template step<Cascade::allSections>(in);
        else
            out = cascade.stepAt(t, count, in);
    }

    // The input of phase p of group g (one of the run's).
    KERNEL_INLINE double input(int g, int p) const
    {
        const int h = p / Factor, phase = p % Factor;
        return job.upsampled[upsampledAt<Factor>(from + g * (4 / Factor) + h, phase)];
    }

    // Group g - 1's positions, from the outputs of pass g's steps and the two held before.
    KERNEL_INLINE void leave(int g, const Pair (&in)[4], const PipelinedCascade::V (&out)[4])
    {
        // The lower lanes of each pair of lanes of two steps' outputs, a vector the held steps
        // take instead of two: lanes 2 and 3 of it are what the positions need.
        static_assert(PipelinedCascade::delay == 2,
                      "the cascade's output is in the lower lane of the upper pair");
        const V cascaded = Lookup::upperHalves(heldSteps, Lookup::interleaveLow(out[0], out[1]));
        heldSteps = Lookup::interleaveLow(out[2], out[3]);
        if constexpr (Mode == EqualiserMode::Mixed)
        {
            Pair eqIn[4];
#pragma GCC unroll 4
            for (int p = 0; p < 4; ++p)
            {
                const int t = 4 * (g - 1) + p;
                const int n = from + (t < 0 ? 0 : t < count ? t : count - 1) / Factor;
                eqIn[p] = splat(job.eqIn[n * job.eqInStep]);
            }
            positions = mixedPosition<Lookup>(inputsBehind, Lookup::multiply(cascaded, gain),
                                              Lookup::gather(eqIn), dryGain, scale, curve.centre);
            inputsBehind = Lookup::gather(in);
        }
        else
            positions = Lookup::mulAdd(cascaded, positionScale, curve.centre);
    }

    // The coupling filter on group g, from the first stage's swings (Whole: its four phases
    // exist).
    template <bool Whole> KERNEL_INLINE V couple(int g, V swing)
    {
        Pair out[4];
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p)
            out[p] = Whole || 4 * g + p < count
                         ? QBK::WetPath::couple(context.k, tubeFilters, Lookup::lane(swing, p))
                         : splat(0.0);
        return Lookup::gather(out);
    }

    KERNEL_INLINE V firstSwing(V positionsOfGroup) const
    {
        return firstStageSwing<Lookup>(context.curves, curve, positionsOfGroup);
    }

    // The second and third stage.
    KERNEL_INLINE V swing(V coupledSamples) const
    {
        return thirdStageSwing<Lookup>(context.curves, curve, coupledSamples);
    }

    // The output high-pass on group g, into the shaped samples.
    template <bool Whole> KERNEL_INLINE void output(int g, V swungSamples)
    {
        double* out = shaped + 4 * g;
        if (Whole || 4 * g + 4 <= count)
        {
            Pair y[4];
#pragma GCC unroll 4
            for (int p = 0; p < 4; ++p)
                y[p] = highPass(context.k, tubeFilters, Lookup::lane(swungSamples, p));
            storeLow(g, y);
        }
        else
            for (int p = 0; 4 * g + p < count; ++p)
                storeLane0(highPass(context.k, tubeFilters, Lookup::lane(swungSamples, p)),
                           out + p);
    }

    // Lane 0 of a group's pairs, into its place among the shaped samples.
    KERNEL_INLINE void storeLow(int g, const Pair (&y)[4])
    {
        double* out = shaped + 4 * g;
        pairStore(out, lowLanes(y[0], y[1]));
        pairStore(out + 2, lowLanes(y[2], y[3]));
    }

    const ShapeContext& context;
    const ShapeJob& job;
    StageState tubeFilters; // kept here, not behind a reference, so that it stays in registers
    const int from, count;
    double* const shaped;
    PipelinedCascade cascade;
    const CurveConstants<Lookup> curve;
    const V positionScale, gain, dryGain, scale;
    V heldSteps{}; // lane 2 of the cascade's last two steps, in lanes 2 and 3, for the next pass
    V positions{}, coupled{}, swung{}; // what each step hands the next
    V earlierSwung{};                  // the swings of the pass before
    V earlierPositions{};              // the positions of the pass before
    V nextFirstSwung{};                // the first stage's swings for the next steady pass
    V inputsBehind{};                  // the mixed path's inputs, for their positions
};

// A single channel's filter states: lane 0 of the pair's, splat over both lanes on the way in,
// lane 0 alone on the way out.
struct SingleLane
{
    static KERNEL_INLINE CascadeState loadCascadeState(const double (&state)[numSections][2][2])
    {
        CascadeState loaded;
#pragma GCC unroll 3
        for (int s = 0; s < numSections; ++s)
            for (int k = 0; k < 2; ++k)
                loaded.sections[s][k] = splat(state[s][k][0]);
        return loaded;
    }

    static KERNEL_INLINE void storeCascadeState(double (&state)[numSections][2][2],
                                                const CascadeState& stored)
    {
        for (int s = 0; s < numSections; ++s)
            for (int k = 0; k < 2; ++k)
                storeLane0(stored.sections[s][k], state[s][k]);
    }

    static KERNEL_INLINE void load(ShapeContext& s, const PairState& state)
    {
        s.incomingState = loadCascadeState(state.incoming);
        s.outgoingState = loadCascadeState(state.outgoing);
        s.z = {{splat(state.coupling[0][0]), splat(state.coupling[1][0])},
               splat(state.highPass[0])};
    }

    static KERNEL_INLINE void store(const ShapeContext& s, PairState& state)
    {
        storeCascadeState(state.incoming, s.incomingState);
        storeCascadeState(state.outgoing, s.outgoingState);
        storeLane0(s.z.coupling[0], state.coupling[0]);
        storeLane0(s.z.coupling[1], state.coupling[1]);
        storeLane0(s.z.highPass, state.highPass);
    }

    // Outside a fade the phases run through GroupPipeline; a fade one host sample at a time,
    // stage after stage (its hand-over reloads the cascades).
    template <int Factor, EqualiserMode Mode>
    static KERNEL_INLINE void run(ShapeContext& s, const ShapeJob& job, int from, int to)
    {
        CascadeState incomingState = s.incomingState;
        StageState z = s.z;
        if constexpr (Mode == EqualiserMode::Fading)
            for (int i = from; i < to; ++i)
                shapeMonoFading<Factor>(s, incomingState, z, job, i);
        else if (from < to)
            GroupPipeline<Factor, Mode>(s, incomingState, z, job, from, to).run(incomingState, z);
        s.incomingState = incomingState;
        s.z = z;
    }
};

bool shapeMono(const ShapeJob& job)
{
    switch (job.oversampling)
    {
    case 4:
        return shapeWith<4, SingleLane>(job);
    case 2:
        return shapeWith<2, SingleLane>(job);
    default:
        return shapeWith<1, SingleLane>(job);
    }
}

} // namespace
} // namespace QBK::WetPath
