// The Oversampler's kernels, for the instruction set WetPathKernels.inl was included with.

#include <type_traits>

namespace QBK::WetPath
{
namespace
{

// Interpolator: per host sample, every phase of both lanes from the last 33 inputs. The quads
// hold two phases of the two lanes each, so one broadcast input feeds every phase.
//
// `Stride` is the distance in doubles from one input to the next: 2 in a pair's buffers (lane 0
// and lane 1 side by side); 1 in a single channel's, whose lanes then hold two consecutive host
// samples (MonoOversamplerKernels.inl), each still computed exactly as lane 0 of a pair.

KERNEL_INLINE Quad tapQuad(const OversamplerSetup& setup, int tap, int half)
{
    return load<Quad>(setup.upsamplingQuads[tap][half]);
}

template <int Factor> inline void storePhases(double* out, Quad phases01, Quad phases23)
{
    store(out, phases01);
    if constexpr (Factor == 4)
        store(out + 4, phases23);
}

// `newest` points at the pair of the host sample being interpolated.
template <int Factor, int Stride = 2>
inline void upsampleOne(const OversamplerSetup& setup, const double* newest, double* out)
{
    Quad p01 = zero<Quad>(), p23 = zero<Quad>();
#pragma GCC unroll 33
    for (int j = 0; j < upsamplingTaps; ++j)
    {
        const Quad x = broadcastPair<Quad>(newest - Stride * j);
        p01 = mulAdd(x, tapQuad(setup, j, 0), p01);
        if constexpr (Factor == 4)
            p23 = mulAdd(x, tapQuad(setup, j, 1), p23);
    }
    storePhases<Factor>(out, p01, p23);
}

// Several host samples at once: an input meets each of them one tap further along (a pair's
// buffers) or two (a single channel's, two host samples per pair), so each broadcast serves all
// of them, and their sums form independent chains that keep the multiply-add units busy. Each
// output still adds its taps in order 0 ... 32, starting from 0, exactly as upsampleOne does.
template <int Factor, int Block, int Stride = 2>
KERNEL_INLINE void upsampleBlock(const OversamplerSetup& setup, const double* newest, double* out)
{
    constexpr int reach = 2 / Stride; // taps from one pair of the block to the next
    Quad p01[Block], p23[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        p01[b] = p23[b] = zero<Quad>();
#pragma GCC unroll 48
    for (int j = (1 - Block) * reach; j < upsamplingTaps; ++j)
    {
        const Quad x = broadcastPair<Quad>(newest - Stride * j);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
        {
            const int tap = j + b * reach;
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

// At four times oversampling an octo holds all four phases of both lanes: one multiply-add per
// tap and host sample. Each lane adds its taps in the same order as the quad kernels.
template <int Block, int Stride = 2>
KERNEL_INLINE void upsampleOctoBlock(const OversamplerSetup& setup, const double* newest,
                                     double* out)
{
    constexpr int reach = 2 / Stride;
    Octo phases[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        phases[b] = zero<Octo>();
#pragma GCC unroll 48
    for (int j = (1 - Block) * reach; j < upsamplingTaps; ++j)
    {
        const Octo x = broadcastPair<Octo>(newest - Stride * j);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
        {
            const int tap = j + b * reach;
            if (tap < 0 || tap >= upsamplingTaps)
                continue;
            phases[b] = mulAdd(x, load<Octo>(setup.upsamplingQuads[tap][0]), phases[b]);
        }
    }
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        store(out + 8 * b, phases[b]);
}

// At two times oversampling an octo holds both phases of both lanes for two host samples, and
// each of its taps repeats them (see OversamplerSetup): one multiply-add per tap for two host
// samples. Each lane adds its taps in the same order as the quad kernels. (A single channel's
// lanes are consecutive host samples: Stride 1, and an octo holds four host samples.)
template <int Block, int Stride = 2>
KERNEL_INLINE void upsampleTwoTimesOctoBlock(const OversamplerSetup& setup, const double* newest,
                                             double* out)
{
    Octo phases[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        phases[b] = zero<Octo>();
#pragma GCC unroll 33
    for (int j = 0; j < upsamplingTaps; ++j)
    {
        const Octo tap = load<Octo>(setup.upsamplingQuads[j][0]);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
            phases[b] = mulAdd(pairsTwiceEach<Octo>(newest + 4 * b - Stride * j), tap, phases[b]);
    }
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        store(out + 8 * b, phases[b]);
}

// Without oversampling both filters are a delay of 16 host samples times their gain: their
// design leaves only the centre tap (OversamplingFilters.cpp). Each output is that tap's product
// added to 0, which is what the filter's sum of products from 0 gives when every other tap is 0,
// so the output is the same to the bit as the full 33-tap sum. A vector holds consecutive
// samples of both lanes (of the one channel at `Stride` 1).
constexpr int delayTap = Oversampling::filterOrder(1) / 2;
// The decimator's window meets tap k >= 1 at position length - k (Oversampler.cpp).
constexpr int delayPosition = Oversampling::decimationLength(1) - delayTap;
using TimeLanes = std::conditional_t<LaneOps<8>::native, Octo, Quad>;
constexpr int delayBlock = 4;

template <typename V, int Block>
KERNEL_INLINE void scaleInTime(V gain, const double* from, double* out)
{
    constexpr int width = widthOf<V>;
#pragma GCC unroll 4
    for (int b = 0; b < Block; ++b)
        store(out + width * b, mulAdd(load<V>(from + width * b), gain, zero<V>()));
}

// `tap` points at the centre tap twice; `from` is the delayed input of the first output;
// `doubles` counts the outputs in doubles (a pair's two lanes per host sample, or a single
// channel's samples, whose odd count's last pair computes one output too many, as its buffers
// allow).
KERNEL_INLINE void scaleAll(const double* tap, const double* from, int doubles, double* out)
{
    using V = TimeLanes;
    constexpr int perBlock = delayBlock * widthOf<V>;
    const V gain = broadcastPair<V>(tap);
    int i = 0;
    for (; i + perBlock <= doubles; i += perBlock)
        scaleInTime<V, delayBlock>(gain, from + i, out + i);
    const Pair pairGain = pairLoad(tap);
    for (; i < doubles; i += 2)
        scaleInTime<Pair, 1>(pairGain, from + i, out + i);
}

template <int Stride = 2>
void upsampleWithout(const OversamplerSetup& setup, const double* input, int count,
                     double* upsampled)
{
    const double* centre = input + Stride * (inputHistory - delayTap);
    scaleAll(setup.upsamplingQuads[delayTap][0], centre, Stride * count, upsampled);
}

template <int Factor>
void upsampleWith(const OversamplerSetup& setup, const double* input, int count, double* upsampled)
{
    const double* newest = input + 2 * inputHistory;
    int i = 0;
    if constexpr (Factor == 4 && LaneOps<8>::native)
    {
        for (; i + 8 <= count; i += 8)
            upsampleOctoBlock<8>(setup, newest + 2 * i, upsampled + 8 * i);
        for (; i < count; ++i)
            upsampleOctoBlock<1>(setup, newest + 2 * i, upsampled + 8 * i);
        return;
    }
    if constexpr (Factor == 2 && LaneOps<8>::native)
        for (; i + 16 <= count; i += 16)
            upsampleTwoTimesOctoBlock<8>(setup, newest + 2 * i, upsampled + 4 * i);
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
        upsampleWithout<>(setup, input, count, upsampled);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Decimator: one output per host sample from the decimationLength(factor) oversampled samples
// before that host sample's own. A quad holds two consecutive samples of both lanes; the halves are
// summed at the end.

template <int Factor>
constexpr int decimationQuads = (Oversampling::decimationLength(Factor) + 1) / 2;

KERNEL_INLINE Quad decimationQuad(const OversamplerSetup& setup, int q)
{
    return load<Quad>(setup.decimationQuads[q]);
}

// `window` points at the oldest pair of the output's window. Even and odd quads go to two
// sums, so that consecutive multiply-adds do not wait for each other.
template <int Factor>
KERNEL_INLINE Pair decimateOne(const OversamplerSetup& setup, const double* window)
{
    Quad sum[2] = {zero<Quad>(), zero<Quad>()};
#pragma GCC unroll 65
    for (int q = 0; q < decimationQuads<Factor>; ++q)
        sum[q % 2] = mulAdd(load<Quad>(window + 4 * q), decimationQuad(setup, q), sum[q % 2]);
    return sumOfPairs(add(sum[0], sum[1]));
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
        sum[b][0] = sum[b][1] = zero<Quad>();
    Quad tap[taps]; // tap[j] is tap quad q - j
#pragma GCC unroll 8
    for (int j = 0; j < taps; ++j)
        tap[j] = zero<Quad>();
#pragma GCC unroll 80
    for (int q = 0; q < quads + (Block - 1) * step; ++q)
    {
#pragma GCC unroll 8
        for (int j = taps - 1; j > 0; --j)
            tap[j] = tap[j - 1];
        tap[0] = q < quads ? decimationQuad(setup, q) : zero<Quad>();
        const Quad x = load<Quad>(window + 4 * q);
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
        pairStore(out + 2 * b, sumOfPairs(add(sum[b][0], sum[b][1])));
}

// At four times oversampling an octo holds four consecutive samples of both lanes, and the
// windows of consecutive outputs start one octo apart: the tap octos of the last few steps stay
// in registers, as in decimateBlock. Each output sums its octos in order, from 0.
constexpr int decimationOctos = maxDecimationQuads / 2;

KERNEL_INLINE Octo decimationOcto(const OversamplerSetup& setup, int o)
{
    return load<Octo>(setup.decimationQuads[2 * o]);
}

template <int Block>
KERNEL_INLINE void decimateOctoBlock(const OversamplerSetup& setup, const double* window,
                                     double* out)
{
    Octo sum[Block], tap[Block]; // tap[j] is tap octo o - j
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        sum[b] = tap[b] = zero<Octo>();
#pragma GCC unroll 48
    for (int o = 0; o < decimationOctos + Block - 1; ++o)
    {
#pragma GCC unroll 8
        for (int j = Block - 1; j > 0; --j)
            tap[j] = tap[j - 1];
        tap[0] = o < decimationOctos ? decimationOcto(setup, o) : zero<Octo>();
        const Octo x = load<Octo>(window + 8 * o);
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

// At two times oversampling with octos: an octo of the window holds an even quad and the odd
// quad after it, so its lower half adds up what decimateOne's even sum does and its upper half
// the odd sum, in the same order. The windows of consecutive outputs start one quad apart. The
// last, even quad is added to the lower half alone, so nothing past the window is read.
template <int Block>
KERNEL_INLINE void decimateTwoTimesOctoBlock(const OversamplerSetup& setup, const double* window,
                                             double* out)
{
    constexpr int quads = decimationQuads<2>; // odd: the last one is even
    constexpr int octos = quads / 2;
    Octo sum[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        sum[b] = zero<Octo>();
#pragma GCC unroll 16
    for (int o = 0; o < octos; ++o)
    {
        const Octo tap = decimationOcto(setup, o);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
            sum[b] = mulAdd(load<Octo>(window + 4 * b + 8 * o), tap, sum[b]);
    }
    const Quad lastTap = decimationQuad(setup, quads - 1);
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
    {
        Quad even, odd;
        splitHalves(sum[b], even, odd);
        even = mulAdd(load<Quad>(window + 4 * b + 4 * (quads - 1)), lastTap, even);
        pairStore(out + 2 * b, sumOfPairs(add(even, odd)));
    }
}

template <int Stride = 2>
void decimateWithout(const OversamplerSetup& setup, const double* history, int count,
                     double* decimated)
{
    // Quad q holds taps 2q and 2q + 1, each twice.
    const double* tap = &setup.decimationQuads[delayPosition / 2][2 * (delayPosition % 2)];
    scaleAll(tap, history + Stride * delayPosition, Stride * count, decimated);
}

template <int Factor>
void decimateWith(const OversamplerSetup& setup, const double* history, int count,
                  double* decimated)
{
    int i = 0;
    if constexpr (Factor == 4 && LaneOps<8>::native)
    {
        for (; i + 8 <= count; i += 8)
            decimateOctoBlock<8>(setup, history + 8 * i, decimated + 2 * i);
        for (; i < count; ++i)
            decimateOctoBlock<1>(setup, history + 8 * i, decimated + 2 * i);
        return;
    }
    if constexpr (Factor == 2 && LaneOps<8>::native)
        for (; i + 8 <= count; i += 8)
            decimateTwoTimesOctoBlock<8>(setup, history + 4 * i, decimated + 2 * i);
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
        decimateWithout<>(setup, history, count, decimated);
        break;
    }
}

} // namespace
} // namespace QBK::WetPath
