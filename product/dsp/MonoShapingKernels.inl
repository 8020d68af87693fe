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
    return (n / 2) * 2 * Factor + 2 * p + n % 2;
}

// The constants of the lookups, on the lookups' vectors.
template <typename V> struct LookupConstants
{
    V zero, lastPoint, centre, triodeBias, pentodeBias;
};

template <typename Lookup>
KERNEL_INLINE LookupConstants<typename Lookup::V> lookupConstants(const Stages& k)
{
    return {Lookup::splatAll(0.0), Lookup::splatAll(lastCurvePoint), Lookup::splatAll(curveCentre),
            Lookup::splatAll(k.triodeBias[0]), Lookup::splatAll(k.pentodeBias[0])};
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
    using Lookup = TimeLaneOps<width>;
    const auto c = lookupConstants<Lookup>(s.k);
    typename Lookup::V swing[vectors];
#pragma GCC unroll 2
    for (int q = 0; q < vectors; ++q)
        swing[q] = Lookup::subtract(
            Lookup::interpolate(s.curves.first, Lookup::clamp(LaneOps<width>::load(v + q * width),
                                                              c.zero, c.lastPoint)),
            c.triodeBias);
    Pair coupled[phases];
#pragma GCC unroll 4
    for (int p = 0; p < phases; ++p)
        coupled[p] = couple(s.k, z, Lookup::lane(swing[p / width], p % width));
#pragma GCC unroll 2
    for (int q = 0; q < vectors; ++q)
    {
        const auto pentodePosition = Lookup::interpolate(
            s.curves.second,
            Lookup::clamp(Lookup::add(lanesOf<Lookup, width>(coupled, q * width), c.centre), c.zero,
                          c.lastPoint));
        swing[q] =
            Lookup::subtract(Lookup::interpolate(s.curves.third, pentodePosition), c.pentodeBias);
    }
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
// before that in section 3. Each section's arithmetic is runCascade's.
class PipelinedCascade
{
public:
    using Ops = TimeLaneOps<4>;
    using V = Ops::V;

    KERNEL_INLINE PipelinedCascade(const Cascade& cascade, const CascadeState& state)
    {
        const Pair none = splat(0.0);
        for (int k = 0; k < 4; ++k)
        {
            const Pair lanes[4] = {cascade.c[0][k], cascade.c[1][k], cascade.c[2][k], none};
            c[k] = Ops::gather(lanes);
        }
        const Pair first[4] = {state.s[0][0], state.s[1][0], state.s[2][0], none};
        const Pair second[4] = {state.s[0][1], state.s[1][1], state.s[2][1], none};
        z0 = Ops::gather(first);
        z1 = Ops::gather(second);
        y = Ops::splatAll(0.0);
    }

    KERNEL_INLINE void storeTo(CascadeState& state) const
    {
        for (int s = 0; s < numSections; ++s)
        {
            state.s[s][0] = splat(Ops::lane(z0, s)[0]);
            state.s[s][1] = splat(Ops::lane(z1, s)[0]);
        }
    }

    // One step with `x` (lane 0) entering section 1. Only the sections whose lane is set in
    // `Active` take a sample (the pipeline fills and drains at the ends of a run). Returns the
    // sections' outputs: lane 2 is the cascade's for the sample two steps back.
    template <int Active> KERNEL_INLINE V step(Pair x)
    {
        const V in = Ops::shiftIn(y, x);
        y = Ops::add(in, z0);
        const V nextZ0 = Ops::negMulAdd(c[1], y, Ops::mulAdd(c[0], in, z1));
        const V nextZ1 = Ops::negMulAdd(c[3], y, Ops::multiply(c[2], in));
        if constexpr (Active == 7)
        {
            z0 = nextZ0;
            z1 = nextZ1;
        }
        else
        {
            z0 = Ops::template blend<Active>(z0, nextZ0);
            z1 = Ops::template blend<Active>(z1, nextZ1);
        }
        return y;
    }

    // Step `j` of a run of `count` samples: sample j enters (if there is one), section 2 takes
    // sample j - 1 and section 3 sample j - 2 (if they exist).
    KERNEL_INLINE V stepAt(int j, int count, Pair x)
    {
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
    V c[4];   // b1 / b0, a1, b2 / b0, a2: section s + 1's in lane s, 0 in lane 3
    V z0, z1; // the sections' states, likewise
    V y;      // the sections' last outputs
};

// The first-curve positions of host samples [from, to) into `positions`, in time order. Where
// the position needs the input too (the equaliser mixed with the plain path), each input waits
// there for its position, which the cascade gives two steps later.
template <int Factor, EqualiserMode Mode>
KERNEL_INLINE void equaliseRun(const ShapeContext& s, CascadeState& incomingState,
                               const ShapeJob& job, int from, int to, double* positions)
{
    using Ops = PipelinedCascade::Ops;
    constexpr int lag = 2;
    const int count = (to - from) * Factor;
    if (count == 0)
        return;
    PipelinedCascade cascade(s.incoming, incomingState);
    const auto keep = [&](int t, Pair in)
    {
        if constexpr (Mode == EqualiserMode::Mixed)
            storeLane0(in, positions + t);
    };
    const auto place = [&](int t, PipelinedCascade::V out)
    {
        const Pair in = Mode == EqualiserMode::Mixed ? splat(positions[t]) : splat(0.0);
        const Pair eqIn = splat(job.eqIn[(from + t / Factor) * job.eqInStep]);
        storeLane0(incomingPosition<Mode>(s, in, Ops::lane(out, lag), eqIn), positions + t);
    };
    // The host samples in which the pipeline fills, one step at a time.
    int n = from;
    for (; n < to && n < from + (lag + Factor - 1) / Factor; ++n)
        for (int p = 0; p < Factor; ++p)
        {
            const int t = (n - from) * Factor + p;
            const Pair in = splat(job.upsampled[upsampledAt<Factor>(n, p)]);
            keep(t, in);
            const PipelinedCascade::V out = cascade.stepAt(t, count, in);
            if (t >= lag)
                place(t - lag, out);
        }
    for (; n < to; ++n)
    {
        const double* u = job.upsampled + upsampledAt<Factor>(n, 0);
        const int first = (n - from) * Factor;
#pragma GCC unroll 4
        for (int p = 0; p < Factor; ++p)
        {
            const Pair in = splat(u[2 * p]);
            keep(first + p, in);
            place(first + p - lag, cascade.step<7>(in));
        }
    }
    // The pipeline drains: the last two samples leave sections 2 and 3.
    for (int t = count; t < count + lag; ++t)
    {
        const PipelinedCascade::V out = cascade.stepAt(t, count, splat(0.0));
        if (t >= lag)
            place(t - lag, out);
    }
    cascade.storeTo(incomingState);
}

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
                loaded.s[s][k] = splat(state[s][k][0]);
        return loaded;
    }

    static KERNEL_INLINE void storeCascadeState(double (&state)[numSections][2][2],
                                                const CascadeState& stored)
    {
        for (int s = 0; s < numSections; ++s)
            for (int k = 0; k < 2; ++k)
                storeLane0(stored.s[s][k], state[s][k]);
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

    // Outside a fade: the equaliser over the whole run, then the stages in groups of four
    // phases, as for a pair; a fade one host sample at a time (its hand-over reloads the
    // cascades).
    template <int Factor, EqualiserMode Mode>
    static KERNEL_INLINE void run(ShapeContext& s, const ShapeJob& job, int from, int to)
    {
        CascadeState incomingState = s.incomingState;
        StageState z = s.z;
        int i = from;
        if constexpr (Mode == EqualiserMode::Fading)
            for (; i < to; ++i)
                shapeMonoFading<Factor>(s, incomingState, z, job, i);
        else
        {
            constexpr int group = maxFactor / Factor;
            equaliseRun<Factor, Mode>(s, incomingState, job, from, to, job.shaped + Factor * from);
            for (; i + group <= to; i += group)
                shapeMonoPositions<Factor, group>(s, z, job.shaped + Factor * i);
            for (; i < to; ++i)
                shapeMonoPositions<Factor, 1>(s, z, job.shaped + Factor * i);
        }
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
