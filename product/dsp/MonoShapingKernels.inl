// The equaliser and tube stages for a single channel. Its filters feed back sample by sample,
// so they run one sample at a time in lane 0 of a pair (lane 1 follows along unused); the three
// curve lookups between them do not, so they run two samples at a time, one per lane. A group
// of phases goes through the stages one after the other, as in ShapingKernels.inl, and every
// sample meets the same operations in the same order as lane 0 of a pair does: a mono engine
// sounds as the left channel of a stereo one, to the bit.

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
template <typename Lookup> struct LookupConstants
{
    using V = typename Lookup::V;
    V zero, lastPoint, centre, triodeBias, pentodeBias;

    explicit KERNEL_INLINE LookupConstants(const Stages& k)
        : zero(Lookup::splatAll(0.0)), lastPoint(Lookup::splatAll(lastCurvePoint)),
          centre(Lookup::splatAll(curveCentre)), triodeBias(Lookup::splatAll(k.triodeBias[0])),
          pentodeBias(Lookup::splatAll(k.pentodeBias[0]))
    {
    }
};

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

// `Samples` host samples from host sample `n` of the chunk; `v` is where their shaped samples go.
// The filters run phase by phase in lane 0 of a pair, the lookups four phases (or two) at once.
template <int Factor, int Samples, EqualiserMode Mode>
KERNEL_INLINE void shapeMonoHostSamples(ShapeContext& s, CascadeState& incomingState,
                                        StageState& z, const double* u, int n, double* v,
                                        const double* eqIn)
{
    constexpr int phases = Factor * Samples;
    constexpr int width = phases % 4 == 0 ? 4 : 2;
    constexpr int vectors = (phases + width - 1) / width;
    using Lookup = LookupOps<width>;
    const LookupConstants<Lookup> c(s.k);

    Pair position[phases];
#pragma GCC unroll 4
    for (int p = 0; p < phases; ++p)
        position[p] = equalisedPosition<Mode>(
            s, incomingState, splat(u[upsampledAt<Factor>(n + p / Factor, p % Factor)]),
            splat(eqIn[p / Factor]));
    typename Lookup::V swing[vectors];
#pragma GCC unroll 2
    for (int q = 0; q < vectors; ++q)
        swing[q] = Lookup::subtract(
            Lookup::interpolate(s.curves.first,
                                Lookup::clamp(lanesOf<Lookup, width>(position, q * width), c.zero,
                                              c.lastPoint)),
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
            Lookup::clamp(Lookup::add(lanesOf<Lookup, width>(coupled, q * width), c.centre),
                          c.zero, c.lastPoint));
        swing[q] = Lookup::subtract(Lookup::interpolate(s.curves.third, pentodePosition),
                                    c.pentodeBias);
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

    // Host samples in groups of four phases, as for a pair; the fade one host sample at a time.
    template <int Factor, EqualiserMode Mode>
    static KERNEL_INLINE void run(ShapeContext& s, const ShapeJob& job, int from, int to)
    {
        constexpr int group = Mode == EqualiserMode::Fading ? 1 : maxFactor / Factor;
        CascadeState incomingState = s.incomingState;
        StageState z = s.z;
        int i = from;
        if constexpr (group > 1)
            for (; i + group <= to; i += group)
                shapeMonoHostSamples<Factor, group, Mode>(
                    s, incomingState, z, job.upsampled, i, job.shaped + Factor * i, job.eqIn + i);
        for (; i < to; ++i)
            shapeMonoHostSamples<Factor, 1, Mode>(s, incomingState, z, job.upsampled, i,
                                                  job.shaped + Factor * i, job.eqIn + i);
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
