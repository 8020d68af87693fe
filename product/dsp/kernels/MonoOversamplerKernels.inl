// The Oversampler's kernels for a single channel, whose buffers hold its samples one after the
// other. Every output is computed exactly as lane 0 of a pair computes it (OversamplerKernels.inl):
// the same taps, added in the same order from the same start, so a mono engine sounds as the left
// channel of a stereo one, to the bit; the lanes carry other samples of the same channel instead
// of a silent one.

namespace QBK::WetPath
{
namespace
{

constexpr int singleStride = 1; // doubles from one input to the next

// The interpolator runs two host samples per pair of lanes, so its output holds them side by
// side: for host samples 2m and 2m + 1, phase p of each at 2 (m Factor + p) and one after.
template <int Factor>
void upsampleMonoWith(const OversamplerSetup& setup, const double* input, int count,
                      double* upsampled)
{
    const double* newest = input + inputHistory;
    const int pairs = (count + 1) / 2; // an odd count's last pair computes one sample too many
    int m = 0;
    if constexpr (Factor == 4 && LaneOps<8>::native)
    {
        for (; m + 8 <= pairs; m += 8)
            upsampleOctoBlock<8, singleStride>(setup, newest + 2 * m, upsampled + 8 * m);
        for (; m < pairs; ++m)
            upsampleOctoBlock<1, singleStride>(setup, newest + 2 * m, upsampled + 8 * m);
        return;
    }
    if constexpr (Factor == 2 && LaneOps<8>::native)
        for (; m + 16 <= pairs; m += 16)
            upsampleTwoTimesOctoBlock<8, singleStride>(setup, newest + 2 * m, upsampled + 4 * m);
    for (; m + 4 <= pairs; m += 4)
        upsampleBlock<Factor, 4, singleStride>(setup, newest + 2 * m, upsampled + 2 * Factor * m);
    for (; m < pairs; ++m)
        upsampleOne<Factor, singleStride>(setup, newest + 2 * m, upsampled + 2 * Factor * m);
}

void upsampleMono(const OversamplerSetup& setup, const double* input, int count, double* upsampled)
{
    switch (setup.oversampling)
    {
    case 4:
        upsampleMonoWith<4>(setup, input, count, upsampled);
        break;
    case 2:
        upsampleMonoWith<2>(setup, input, count, upsampled);
        break;
    default:
        upsampleWithout<singleStride>(setup, input, count, upsampled);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Decimator. A pair's lane 0 keeps four partial sums of its window, one for each position modulo
// 4, and adds them up as (S0 + S2) + (S1 + S3) at the end. Here one quad holds those four sums
// of one output, and meets four consecutive window samples at a time: half the multiply-adds.
// The window is padded with zero taps to whole groups of four.

template <int Factor> constexpr int monoDecimationGroups = (decimationQuads<Factor> + 1) / 2;
static_assert(monoDecimationGroups<maxFactor> == decimationOctos,
              "the 512-bit decimator runs as many groups as the quad one");

KERNEL_INLINE double sumOfPartials(Pair halves)
{
    return halves[0] + halves[1];
}

// Four quads from `sums` on, each the four partial sums of one output: the four outputs. (A
// back-end that holds a quad in one register overloads it.)
template <typename V> KERNEL_INLINE void storeSumsOfQuads(const V* sums, double* out)
{
    for (int k = 0; k < 4; ++k)
        out[k] = sumOfPartials(sumOfPairs(sums[k]));
}

// `Block` outputs, whose windows start `Factor` samples apart.
template <int Factor, int Block>
KERNEL_INLINE void decimateMonoBlock(const OversamplerSetup& setup, const double* window,
                                     double* out)
{
    Quad sum[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        sum[b] = zero<Quad>();
#pragma GCC unroll 33
    for (int g = 0; g < monoDecimationGroups<Factor>; ++g)
    {
        const Quad tap = load<Quad>(setup.monoDecimationTaps[g]);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
            sum[b] = mulAdd(load<Quad>(window + Factor * b + 4 * g), tap, sum[b]);
    }
    if constexpr (Block % 4 == 0)
    {
#pragma GCC unroll 2
        for (int b = 0; b < Block; b += 4)
            storeSumsOfQuads(sum + b, out + b);
    }
    else
        for (int b = 0; b < Block; ++b)
            out[b] = sumOfPartials(sumOfPairs(sum[b]));
}

// At four times oversampling the windows of two consecutive outputs start one group apart, so
// an octo holds a group of each, and its taps twice: two outputs per multiply-add.
template <int Block>
KERNEL_INLINE void decimateMonoOctoBlock(const OversamplerSetup& setup, const double* window,
                                         double* out)
{
    Octo sum[Block];
#pragma GCC unroll 8
    for (int b = 0; b < Block; ++b)
        sum[b] = zero<Octo>();
#pragma GCC unroll 33
    for (int g = 0; g < decimationOctos; ++g)
    {
        const Octo tap = load<Octo>(setup.monoDecimationTaps[g]);
#pragma GCC unroll 8
        for (int b = 0; b < Block; ++b)
            sum[b] = mulAdd(load<Octo>(window + 8 * b + 4 * g), tap, sum[b]);
    }
    if constexpr (Block % 4 == 0)
    {
#pragma GCC unroll 2
        for (int b = 0; b < Block; b += 4)
            storeSumsOfPartials<1>(sum + b, out + 2 * b);
    }
    else
        for (int b = 0; b < Block; ++b)
            storeSumsOfOneOcto<1>(sum[b], out + 2 * b);
}

// At two times oversampling the windows of outputs two apart start one group apart, so an octo
// holds a group of output n and the same group of output n + 2: a block's octos take outputs
// (0, 2), (1, 3), (4, 6), (5, 7) and so on.
template <int Block>
KERNEL_INLINE void decimateMonoTwoTimesOctoBlock(const OversamplerSetup& setup,
                                                 const double* window, double* out)
{
    static_assert(Block % 4 == 0, "octos go in fours, eight outputs each");
    Octo sum[Block];
#pragma GCC unroll 8
    for (int k = 0; k < Block; ++k)
        sum[k] = zero<Octo>();
#pragma GCC unroll 17
    for (int g = 0; g < monoDecimationGroups<2>; ++g)
    {
        const Octo tap = load<Octo>(setup.monoDecimationTaps[g]);
#pragma GCC unroll 8
        for (int k = 0; k < Block; ++k)
            sum[k] = mulAdd(load<Octo>(window + 2 * firstOutputOfOcto<2>(k) + 4 * g), tap, sum[k]);
    }
#pragma GCC unroll 2
    for (int k = 0; k < Block; k += 4)
        storeSumsOfPartials<2>(sum + k, out + firstOutputOfOcto<2>(k));
}

template <int Factor>
void decimateMonoWith(const OversamplerSetup& setup, const double* history, int count,
                      double* decimated)
{
    int i = 0;
    if constexpr (Factor == 2 && LaneOps<8>::native)
        for (; i + 16 <= count; i += 16)
            decimateMonoTwoTimesOctoBlock<8>(setup, history + 2 * i, decimated + i);
    if constexpr (Factor == 4 && LaneOps<8>::native)
    {
        for (; i + 16 <= count; i += 16)
            decimateMonoOctoBlock<8>(setup, history + 4 * i, decimated + i);
        for (; i + 2 <= count; i += 2)
            decimateMonoOctoBlock<1>(setup, history + 4 * i, decimated + i);
    }
    for (; i + 8 <= count; i += 8)
        decimateMonoBlock<Factor, 8>(setup, history + Factor * i, decimated + i);
    for (; i < count; ++i)
        decimateMonoBlock<Factor, 1>(setup, history + Factor * i, decimated + i);
}

void decimateMono(const OversamplerSetup& setup, const double* history, int count,
                  double* decimated)
{
    switch (setup.oversampling)
    {
    case 4:
        decimateMonoWith<4>(setup, history, count, decimated);
        break;
    case 2:
        decimateMonoWith<2>(setup, history, count, decimated);
        break;
    default:
        decimateWithout<singleStride>(setup, history, count, decimated);
        break;
    }
}

} // namespace
} // namespace QBK::WetPath
