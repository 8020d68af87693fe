// The wet path's kernels, written once against the vector operations of SimdBaseline.h or
// SimdAvx2.h: the file that includes this one includes one of them first. Everything here has
// internal linkage, so the two builds never meet at link time.
//
// Each output is computed by the same sequence of operations whichever way the loops are
// grouped (one or several host samples at a time, any chunk length), so the result does not
// depend on the host's block size.

#include "TubeCurves.h"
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

inline Quad tapQuad(const Setup& setup, int tap, int half)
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
template <int Factor> inline void upsampleOne(const Setup& setup, const double* newest, double* out)
{
    Quad p01 = quadZero(), p23 = quadZero();
    for (int j = 0; j < upsamplingTaps; ++j)
    {
        const Quad x = quadBroadcastPair(newest - 2 * j);
        p01 = mulAdd(x, tapQuad(setup, j, 0), p01);
        if constexpr (Factor == 4)
            p23 = mulAdd(x, tapQuad(setup, j, 1), p23);
    }
    storePhases<Factor>(out, p01, p23);
}

// Two host samples at once: every input older than the second one meets both, one tap apart,
// so each broadcast serves twice. Each output still adds its taps in order 0 ... 32.
template <int Factor> inline void upsampleTwo(const Setup& setup, const double* newest, double* out)
{
    const Quad next = quadBroadcastPair(newest + 2);
    Quad a01 = quadZero(), a23 = quadZero();
    Quad b01 = mulAdd(next, tapQuad(setup, 0, 0), quadZero());
    Quad b23 = quadZero();
    if constexpr (Factor == 4)
        b23 = mulAdd(next, tapQuad(setup, 0, 1), quadZero());

    for (int j = 0; j < upsamplingTaps - 1; ++j)
    {
        const Quad x = quadBroadcastPair(newest - 2 * j);
        a01 = mulAdd(x, tapQuad(setup, j, 0), a01);
        b01 = mulAdd(x, tapQuad(setup, j + 1, 0), b01);
        if constexpr (Factor == 4)
        {
            a23 = mulAdd(x, tapQuad(setup, j, 1), a23);
            b23 = mulAdd(x, tapQuad(setup, j + 1, 1), b23);
        }
    }
    const Quad oldest = quadBroadcastPair(newest - 2 * (upsamplingTaps - 1));
    a01 = mulAdd(oldest, tapQuad(setup, upsamplingTaps - 1, 0), a01);
    if constexpr (Factor == 4)
        a23 = mulAdd(oldest, tapQuad(setup, upsamplingTaps - 1, 1), a23);

    storePhases<Factor>(out, a01, a23);
    storePhases<Factor>(out + 2 * Factor, b01, b23);
}

template <int Factor>
void upsampleWith(const Setup& setup, const double* input, int count, double* upsampled)
{
    const double* newest = input + 2 * inputHistory;
    int i = 0;
    for (; i + 1 < count; i += 2)
        upsampleTwo<Factor>(setup, newest + 2 * i, upsampled + 2 * Factor * i);
    if (i < count)
        upsampleOne<Factor>(setup, newest + 2 * i, upsampled + 2 * Factor * i);
}

void upsample(const Setup& setup, const double* input, int count, double* upsampled)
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

inline Quad decimationQuad(const Setup& setup, int q)
{
    return quadLoad(setup.decimationQuads[q]);
}

// `window` points at the oldest pair of the output's window.
template <int Factor> inline Pair decimateOne(const Setup& setup, const double* window)
{
    Quad sum = quadZero();
    for (int q = 0; q < decimationQuads<Factor>; ++q)
        sum = mulAdd(quadLoad(window + 4 * q), decimationQuad(setup, q), sum);
    return sumOfHalves(sum);
}

// Four host samples at once: their windows start `Factor` samples (Factor / 2 quads) apart, so
// every load serves up to four outputs. Each output adds its quads in the order of
// decimateOne.
template <int Factor>
inline void decimateFour(const Setup& setup, const double* window, double* out)
{
    constexpr int quads = decimationQuads<Factor>;
    constexpr int step = Factor / 2;
    Quad s0 = quadZero(), s1 = quadZero(), s2 = quadZero(), s3 = quadZero();
    int q = 0;
    for (; q < step; ++q)
    {
        const Quad x = quadLoad(window + 4 * q);
        s0 = mulAdd(x, decimationQuad(setup, q), s0);
    }
    for (; q < 2 * step; ++q)
    {
        const Quad x = quadLoad(window + 4 * q);
        s0 = mulAdd(x, decimationQuad(setup, q), s0);
        s1 = mulAdd(x, decimationQuad(setup, q - step), s1);
    }
    for (; q < 3 * step; ++q)
    {
        const Quad x = quadLoad(window + 4 * q);
        s0 = mulAdd(x, decimationQuad(setup, q), s0);
        s1 = mulAdd(x, decimationQuad(setup, q - step), s1);
        s2 = mulAdd(x, decimationQuad(setup, q - 2 * step), s2);
    }
    for (; q < quads; ++q)
    {
        const Quad x = quadLoad(window + 4 * q);
        s0 = mulAdd(x, decimationQuad(setup, q), s0);
        s1 = mulAdd(x, decimationQuad(setup, q - step), s1);
        s2 = mulAdd(x, decimationQuad(setup, q - 2 * step), s2);
        s3 = mulAdd(x, decimationQuad(setup, q - 3 * step), s3);
    }
    for (; q < quads + step; ++q)
    {
        const Quad x = quadLoad(window + 4 * q);
        s1 = mulAdd(x, decimationQuad(setup, q - step), s1);
        s2 = mulAdd(x, decimationQuad(setup, q - 2 * step), s2);
        s3 = mulAdd(x, decimationQuad(setup, q - 3 * step), s3);
    }
    for (; q < quads + 2 * step; ++q)
    {
        const Quad x = quadLoad(window + 4 * q);
        s2 = mulAdd(x, decimationQuad(setup, q - 2 * step), s2);
        s3 = mulAdd(x, decimationQuad(setup, q - 3 * step), s3);
    }
    for (; q < quads + 3 * step; ++q)
    {
        const Quad x = quadLoad(window + 4 * q);
        s3 = mulAdd(x, decimationQuad(setup, q - 3 * step), s3);
    }
    pairStore(out, sumOfHalves(s0));
    pairStore(out + 2, sumOfHalves(s1));
    pairStore(out + 4, sumOfHalves(s2));
    pairStore(out + 6, sumOfHalves(s3));
}

template <int Factor>
void decimateWith(const Setup& setup, const double* history, int count, double* decimated)
{
    int i = 0;
    if constexpr (Factor >= 2)
        for (; i + 3 < count; i += 4)
            decimateFour<Factor>(setup, history + 2 * Factor * i, decimated + 2 * i);
    for (; i < count; ++i)
        pairStore(decimated + 2 * i, decimateOne<Factor>(setup, history + 2 * Factor * i));
}

void decimate(const Setup& setup, const double* history, int count, double* decimated)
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
// Equaliser and tube stages, one oversampled sample at a time (every filter here feeds back).

struct Cascade
{
    Pair c[numSections][5];
};

struct CascadeState
{
    Pair s[numSections][2];
};

inline void loadCascade(Cascade& cascade, const double (&sections)[numSections][5])
{
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 5; ++k)
            cascade.c[s][k] = splat(sections[s][k]);
}

inline CascadeState loadState(const double (&state)[numSections][2][2])
{
    CascadeState loaded;
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            loaded.s[s][k] = pairLoad(state[s][k]);
    return loaded;
}

inline void storeState(double (&state)[numSections][2][2], const CascadeState& stored)
{
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            pairStore(state[s][k], stored.s[s][k]);
}

inline CascadeState silentState()
{
    CascadeState silent;
    for (int s = 0; s < numSections; ++s)
        silent.s[s][0] = silent.s[s][1] = splat(0.0);
    return silent;
}

// Transposed direct form II: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y.
inline Pair runCascade(const Cascade& cascade, CascadeState& state, Pair x)
{
    for (int s = 0; s < numSections; ++s)
    {
        const Pair* c = cascade.c[s];
        Pair* z = state.s[s];
        const Pair y = mulAdd(c[B0], x, z[0]);
        z[0] = negMulAdd(c[A1], y, mulAdd(c[B1], x, z[1]));
        z[1] = negMulAdd(c[A2], y, c[B2] * x);
        x = y;
    }
    return x;
}

struct Stages
{
    Pair dryGain, firstStageScale, secondStageScale, centre, lastPoint, zero;
    Pair triodeBias, pentodeBias;
    Pair coupling[5];
    Pair highPass[3];
};

inline Stages makeStages(const Setup& setup, double dryGain)
{
    Stages k;
    k.dryGain = splat(dryGain);
    k.firstStageScale = splat(setup.firstStageScale);
    k.secondStageScale = splat(setup.secondStageScale);
    k.centre = splat(curveCentre);
    k.lastPoint = splat(lastCurvePoint);
    k.zero = splat(0.0);
    k.triodeBias = splat(setup.triodeBias);
    k.pentodeBias = splat(setup.pentodeBias);
    for (int i = 0; i < 5; ++i)
        k.coupling[i] = splat(setup.coupling[i]);
    for (int i = 0; i < 3; ++i)
        k.highPass[i] = splat(setup.highPass[i]);
    return k;
}

// A NaN position lands on point 0, like the plain lookup's clamp.
inline Pair clampToCurve(const Stages& k, Pair position)
{
    return lessOr(greaterOr(position, k.zero), k.lastPoint);
}

inline Pair firstStage(const Stages& k, const TubeCurves& curves, Pair input)
{
    return interpolate(curves.firstTriode,
                       clampToCurve(k, mulAdd(input, k.firstStageScale, k.centre)));
}

// The second and third stage: the second table's output is already a pentode curve position.
inline Pair secondAndThirdStage(const Stages& k, const TubeCurves& curves, Pair input)
{
    const Pair pentodePosition = interpolate(
        curves.secondTriode, clampToCurve(k, mulAdd(input, k.secondStageScale, k.centre)));
    return interpolate(curves.pentode, pentodePosition);
}

struct StageState
{
    Pair coupling[2];
    Pair highPass;
};

// From the equalised sample to the output high-pass; x is the chain's (scaled) input.
inline Pair runStages(const Stages& k, const TubeCurves& curves, StageState& z, Pair x, Pair eq,
                      Pair eqIn)
{
    const Pair plain = x * k.dryGain;
    const Pair mixed = mulAdd(eq - plain, eqIn, plain);
    const Pair t1 = firstStage(k, curves, mixed) - k.triodeBias;

    const Pair c1 = mulAdd(k.coupling[B0], t1, z.coupling[0]);
    z.coupling[0] = negMulAdd(k.coupling[A1], c1, mulAdd(k.coupling[B1], t1, z.coupling[1]));
    z.coupling[1] = negMulAdd(k.coupling[A2], c1, k.coupling[B2] * t1);

    const Pair t3 = secondAndThirdStage(k, curves, c1) - k.pentodeBias;
    const Pair out = mulAdd(k.highPass[0], t3, z.highPass);
    z.highPass = negMulAdd(k.highPass[2], out, k.highPass[1] * t3);
    return out;
}

inline void copySections(double (&to)[numSections][5], const double (&from)[numSections][5])
{
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 5; ++k)
            to[s][k] = from[s][k];
}

// The fade's step for one oversampled sample; true when the pending sections take over.
inline bool advanceFade(Crossfade& fade)
{
    const double next = fade.position + fade.increment;
    fade.position = 1.0 < next ? 1.0 : next;
    if (fade.position != 1.0 || !fade.pending)
        return false;
    fade.pending = false;
    fade.position = 0.0;
    copySections(fade.outgoing, fade.incoming);
    copySections(fade.incoming, fade.pendingSections);
    return true;
}

template <int Factor> bool shapeWith(const ShapeJob& job)
{
    const TubeCurves& curves = tubeCurves();
    const Stages k = makeStages(*job.setup, job.dryGain);
    Crossfade& fade = *job.fade;
    PairState& state = *job.state;

    Cascade incoming, outgoing;
    loadCascade(incoming, fade.incoming);
    loadCascade(outgoing, fade.outgoing);
    CascadeState incomingState = loadState(state.incoming);
    CascadeState outgoingState = loadState(state.outgoing);
    StageState z{{pairLoad(state.coupling[0]), pairLoad(state.coupling[1])},
                 pairLoad(state.highPass)};

    const double* u = job.upsampled;
    double* v = job.shaped;
    int i = 0;
    bool ranOutgoing = false;

    // While a fade runs (or is about to start) both cascades run, as the signal chain
    // describes them.
    for (; i < job.count && (fade.position != 1.0 || fade.pending); ++i)
    {
        ranOutgoing = true;
        const Pair eqIn = splat(job.eqIn[i]);
        for (int p = 0; p < Factor; ++p, u += 2, v += 2)
        {
            if (advanceFade(fade))
            {
                loadCascade(outgoing, fade.outgoing);
                loadCascade(incoming, fade.incoming);
                outgoingState = incomingState;
                incomingState = silentState();
            }
            const Pair x = pairLoad(u);
            const Pair a = runCascade(outgoing, outgoingState, x);
            const Pair b = runCascade(incoming, incomingState, x);
            const Pair eq = mulAdd(b - a, splat(fade.position), a);
            pairStore(v, runStages(k, curves, z, x, eq, eqIn));
        }
    }

    // Otherwise the outgoing cascade has weight 0 and its state is replaced at the next
    // hand-over: skip it. The output differs from running it only by rounding.
    for (; i < job.count; ++i)
    {
        const Pair eqIn = splat(job.eqIn[i]);
        for (int p = 0; p < Factor; ++p, u += 2, v += 2)
        {
            const Pair x = pairLoad(u);
            const Pair eq = runCascade(incoming, incomingState, x);
            pairStore(v, runStages(k, curves, z, x, eq, eqIn));
        }
    }

    storeState(state.incoming, incomingState);
    storeState(state.outgoing, outgoingState);
    pairStore(state.coupling[0], z.coupling[0]);
    pairStore(state.coupling[1], z.coupling[1]);
    pairStore(state.highPass, z.highPass);
    return ranOutgoing;
}

bool shape(const ShapeJob& job)
{
    switch (job.setup->oversampling)
    {
    case 4:
        return shapeWith<4>(job);
    case 2:
        return shapeWith<2>(job);
    default:
        return shapeWith<1>(job);
    }
}

// The first stage's output at rest and the third stage's output when the second idles, by the
// same arithmetic as the chain, so that subtracting them leaves exactly 0 for silence.
void computeBiases(Setup& setup)
{
    setup.triodeBias = 0.0;
    setup.pentodeBias = 0.0;
    const Stages k = makeStages(setup, 0.0);
    const TubeCurves& curves = tubeCurves();
    double rest[2];
    pairStore(rest, firstStage(k, curves, k.zero));
    setup.triodeBias = rest[0];
    pairStore(rest, secondAndThirdStage(k, curves, k.zero));
    setup.pentodeBias = rest[0];
}

} // namespace
} // namespace QBK::WetPath
