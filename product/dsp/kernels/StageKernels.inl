// Each stage of the wet path's shaping written once, over the operations of a lane type
// (StageOps in SimdPairLanes.h): the equaliser's section recurrence, the coupling filter, the
// three curve lookups, the mix with the unequalised path and the output high-pass. The pair
// kernels (ShapingKernels.inl) run them on two channels side by side; a single channel
// (MonoShapingKernels.inl) runs them on its consecutive samples, or on the sections of one
// filter side by side. Every caller meets the same operations in the same order, so a mono
// engine sounds as the left channel of a stereo one, to the bit. Changing a stage here changes
// it for every kernel and every layout (the reference engine in the tests stays independent).

namespace QBK::WetPath
{
namespace
{

constexpr double lastCurvePoint = static_cast<double>(tubeCurvePoints - 1);
constexpr double curveCentre = 0.5 * lastCurvePoint; // where an input of 0 lands

// A second-order section with its b0 pulled out: y = x + s1, s1 = b1/b0 x - a1 y + s2,
// s2 = b2/b0 x - a2 y. Its coefficients in this order; its output times b0 is the section's.
enum SectionCoefficient
{
    SectionB1, // b1 / b0
    SectionA1,
    SectionB2, // b2 / b0
    SectionA2
};
constexpr int sectionCoefficients = SectionA2 + 1;

// The coupling filter runs as a section: its coefficients come in the section's form.
static_assert(sizeof(TubeSetup::coupling) == sectionCoefficients * sizeof(double),
              "the coupling filter has the form of an equaliser section");

// One step of the section recurrence, from input `x`: advances the state (s1, s2) and returns
// the output.
template <typename Ops, typename V>
KERNEL_INLINE V runSection(const V (&c)[sectionCoefficients], V (&state)[2], V x)
{
    const V y = Ops::add(x, state[0]);
    state[0] = Ops::negMulAdd(c[SectionA1], y, Ops::mulAdd(c[SectionB1], x, state[1]));
    state[1] = Ops::negMulAdd(c[SectionA2], y, Ops::multiply(c[SectionB2], x));
    return y;
}

// A cascade of sections, each taking the one before's output.
template <typename Ops, typename V, int Sections>
KERNEL_INLINE V runSections(const V (&c)[Sections][sectionCoefficients], V (&state)[Sections][2],
                            V x)
{
#pragma GCC unroll 3
    for (int s = 0; s < Sections; ++s)
        x = runSection<Ops>(c[s], state[s], x);
    return x;
}

// The curves' constants, on the lookups' vectors.
template <typename Ops> struct CurveConstants
{
    typename Ops::V zero, lastPoint, centre, triodeBias, pentodeBias;
};

template <typename Ops>
KERNEL_INLINE CurveConstants<Ops> curveConstants(double triodeBias, double pentodeBias)
{
    return {Ops::splatAll(0.0), Ops::splatAll(lastCurvePoint), Ops::splatAll(curveCentre),
            Ops::splatAll(triodeBias), Ops::splatAll(pentodeBias)};
}

// The first curve's output (scaled, see TubeSetup) at a curve position. A NaN position lands
// on point 0, like the plain lookup's clamp.
template <typename Ops, typename V>
KERNEL_INLINE V firstCurve(const TubeCurves& curves, const CurveConstants<Ops>& c, V position)
{
    return Ops::interpolate(curves.first, Ops::clamp(position, c.zero, c.lastPoint));
}

// The third curve's output (scaled) from the coupling filter's output, through the second.
template <typename Ops, typename V>
KERNEL_INLINE V secondAndThirdCurve(const TubeCurves& curves, const CurveConstants<Ops>& c,
                                    V coupled)
{
    const V pentodePosition = Ops::interpolate(
        curves.second, Ops::clamp(Ops::add(coupled, c.centre), c.zero, c.lastPoint));
    return Ops::interpolate(curves.third, pentodePosition);
}

// The first stage's swing from its rest output: what the coupling filter takes.
template <typename Ops, typename V>
KERNEL_INLINE V firstStageSwing(const TubeCurves& curves, const CurveConstants<Ops>& c, V position)
{
    return Ops::subtract(firstCurve<Ops>(curves, c, position), c.triodeBias);
}

// The third stage's swing from its rest output, from the coupled signal: what the output
// high-pass takes.
template <typename Ops, typename V>
KERNEL_INLINE V thirdStageSwing(const TubeCurves& curves, const CurveConstants<Ops>& c, V coupled)
{
    return Ops::subtract(secondAndThirdCurve<Ops>(curves, c, coupled), c.pentodeBias);
}

// The equaliser's output `eq` (its gain applied) mixed with the unequalised input `x` by the
// "EQIn" glide, as a first-curve position.
template <typename Ops, typename V>
KERNEL_INLINE V mixedPosition(V x, V eq, V eqIn, V dryGain, V firstStageScale, V centre)
{
    const V plain = Ops::multiply(x, dryGain);
    return Ops::mulAdd(Ops::mulAdd(Ops::subtract(eq, plain), eqIn, plain), firstStageScale, centre);
}

// The output high-pass (b1 = -b0, b0 in the third curve), from the third stage's swing.
template <typename Ops, typename V> KERNEL_INLINE V highPass(V feedback, V& state, V swing)
{
    const V out = Ops::add(swing, state);
    state = Ops::negMulSub(feedback, out, swing);
    return out;
}

} // namespace
} // namespace QBK::WetPath
