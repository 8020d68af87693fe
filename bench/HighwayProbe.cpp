// The wet path's kernels (WetPathKernels.inl, unchanged) built a second time on Highway's vector
// types and its run-time dispatch, timed against the engine's own kernel sets on the same data:
// the measurement behind keeping our own SIMD layer (docs/performance.md). A manual benchmark,
// left out of the default build.
#include "WetPathKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

// Each of Highway's targets compiles this file once more, from here down.
#undef HWY_TARGET_INCLUDE
// foreach_target.h re-includes the file named here once per enabled target, so this name must stay
// that of this file.
#define HWY_TARGET_INCLUDE "HighwayProbe.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

// Everything up to HWY_AFTER_NAMESPACE is compiled with the current target's instruction-set
// attributes.
HWY_BEFORE_NAMESPACE();
namespace HighwayProbe
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;
using namespace ::QBK;
using namespace ::QBK::WetPath;

// Forced inlining folds these one-operation helpers into the included kernels, which are built for
// the same target.
#define KERNEL_INLINE inline __attribute__((always_inline))

// A pair needs two lanes: the scalar target has one.
#if HWY_TARGET == HWY_SCALAR
const KernelSet* highwayKernels()
{
    // The kernels benchmark skips any contender that carries this null.
    return nullptr;
}
#else

using PairTag = hn::Full128<double>;
using Pair = hn::Vec<PairTag>;

// A Pair holds two doubles in one 128-bit vector. Its loads and stores are unaligned, so callers
// need no alignment.
KERNEL_INLINE Pair pairLoad(const double* p)
{
    return hn::LoadU(PairTag(), p);
}
KERNEL_INLINE void pairStore(double* p, Pair v)
{
    hn::StoreU(v, PairTag(), p);
}
KERNEL_INLINE Pair splat(double x)
{
    return hn::Set(PairTag(), x);
}
// In Highway's lanewise semantics, mulAdd is a·b + c, negMulAdd is c - a·b and negMulSub is -(a·b)
// - c.
KERNEL_INLINE Pair mulAdd(Pair a, Pair b, Pair c)
{
    return hn::MulAdd(a, b, c);
}
KERNEL_INLINE Pair negMulAdd(Pair a, Pair b, Pair c)
{
    return hn::NegMulAdd(a, b, c);
}
KERNEL_INLINE Pair negMulSub(Pair a, Pair b, Pair c)
{
    return hn::NegMulSub(a, b, c);
}
// Picks the larger value in each lane. Where the comparison is false, as with a NaN in a, the
// result is b, so greaterOr(NaN, 1) = 1.
KERNEL_INLINE Pair greaterOr(Pair a, Pair b)
{
    return hn::IfThenElse(a > b, a, b);
}
// Mirror of greaterOr: takes a only where a < b holds, and b otherwise.
KERNEL_INLINE Pair lessOr(Pair a, Pair b)
{
    return hn::IfThenElse(a < b, a, b);
}

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
using QuadTag = hn::Full256<double>;
// On AVX2 and AVX3 a Quad is one 256-bit vector of four doubles. Other targets build it from two
// Pairs, with the same operations.
struct Quad
{
    hn::Vec<QuadTag> v;
};
KERNEL_INLINE Quad quadZero()
{
    return {hn::Zero(QuadTag())};
}
KERNEL_INLINE Quad quadLoad(const double* p)
{
    return {hn::LoadU(QuadTag(), p)};
}
KERNEL_INLINE Quad quadBroadcastPair(const double* p)
{
    // LoadDup128 repeats the pair at p in both 128-bit halves, giving {p[0], p[1], p[0], p[1]}.
    return {hn::LoadDup128(QuadTag(), p)};
}
KERNEL_INLINE void quadStore(double* p, Quad v)
{
    hn::StoreU(v.v, QuadTag(), p);
}
KERNEL_INLINE Quad mulAdd(Quad a, Quad b, Quad c)
{
    return {hn::MulAdd(a.v, b.v, c.v)};
}
KERNEL_INLINE Quad quadAdd(Quad a, Quad b)
{
    return {hn::Add(a.v, b.v)};
}
KERNEL_INLINE Pair lowHalf(Quad v)
{
    return hn::LowerHalf(v.v);
}
// Adds the upper half onto the lower, so {a, b, c, d} gives {a + c, b + d}.
KERNEL_INLINE Pair sumOfHalves(Quad v)
{
    return hn::Add(hn::LowerHalf(v.v), hn::UpperHalf(PairTag(), v.v));
}
#else
struct Quad
{
    Pair lo, hi;
};
KERNEL_INLINE Quad quadZero()
{
    return {splat(0.0), splat(0.0)};
}
KERNEL_INLINE Quad quadLoad(const double* p)
{
    return {pairLoad(p), pairLoad(p + 2)};
}
KERNEL_INLINE Quad quadBroadcastPair(const double* p)
{
    const Pair v = pairLoad(p);
    return {v, v};
}
KERNEL_INLINE void quadStore(double* p, Quad v)
{
    pairStore(p, v.lo);
    pairStore(p + 2, v.hi);
}
KERNEL_INLINE Quad mulAdd(Quad a, Quad b, Quad c)
{
    return {mulAdd(a.lo, b.lo, c.lo), mulAdd(a.hi, b.hi, c.hi)};
}
KERNEL_INLINE Quad quadAdd(Quad a, Quad b)
{
    return {hn::Add(a.lo, b.lo), hn::Add(a.hi, b.hi)};
}
KERNEL_INLINE Pair lowHalf(Quad v)
{
    return v.lo;
}
KERNEL_INLINE Pair sumOfHalves(Quad v)
{
    return hn::Add(v.lo, v.hi);
}
#endif

#undef TARVEL_KERNELS_HAVE_OCTO
#if HWY_TARGET == HWY_AVX3
// The macro is undefined just above for every target, so each pass through the included kernels
// sees it only on AVX3.
#define TARVEL_KERNELS_HAVE_OCTO 1
using OctoTag = hn::Full512<double>;
struct Octo
{
    hn::Vec<OctoTag> v;
};
KERNEL_INLINE Octo octoZero()
{
    return {hn::Zero(OctoTag())};
}
KERNEL_INLINE Octo octoLoad(const double* p)
{
    return {hn::LoadU(OctoTag(), p)};
}
KERNEL_INLINE void octoStore(double* p, Octo v)
{
    hn::StoreU(v.v, OctoTag(), p);
}
KERNEL_INLINE Octo octoBroadcastPair(const double* p)
{
    return {hn::LoadDup128(OctoTag(), p)};
}
KERNEL_INLINE Octo mulAdd(Octo a, Octo b, Octo c)
{
    return {hn::MulAdd(a.v, b.v, c.v)};
}
KERNEL_INLINE Pair sumOfPairs(Octo v)
{
    // Folds eight lanes to two: {a..h} becomes {a+e, b+f, c+g, d+h}, then {a+e+c+g, b+f+d+h},
    // which are the sums of the even lanes and of the odd lanes.
    const auto quad = hn::Add(hn::LowerHalf(v.v), hn::UpperHalf(QuadTag(), v.v));
    return hn::Add(hn::LowerHalf(quad), hn::UpperHalf(PairTag(), quad));
}
#endif

// Interpolates linearly in a table, one position per lane. The truncated position picks a point,
// and that point's value and the double stored after it (read as the slope) are interleaved across
// the lanes, so 3.25 gives points[3].value + 0.25 · slope. Positions must be non-negative and
// inside the table, because the index is used unchecked.
KERNEL_INLINE Pair interpolate(const TubeCurve& curve, Pair position)
{
    const hn::Rebind<int32_t, PairTag> di;
    const auto index = hn::DemoteTo(di, position);
    const Pair fraction = position - hn::PromoteTo(PairTag(), index);
    const Pair point0 = hn::LoadU(PairTag(), &curve.points[hn::GetLane(index)].value);
    const Pair point1 = hn::LoadU(PairTag(), &curve.points[hn::ExtractLane(index, 1)].value);
    const Pair value = hn::InterleaveLower(PairTag(), point0, point1);
    const Pair slope = hn::InterleaveUpper(PairTag(), point0, point1);
    return mulAdd(slope, fraction, value);
}

// Lane 0 goes to left and lane 1 to right; a null right pointer drops lane 1.
template <typename Sample>
KERNEL_INLINE void storeLanes(Pair out, Sample* left, Sample* right, int i)
{
    left[i] = static_cast<Sample>(hn::GetLane(out));
    if (right != nullptr)
        right[i] = static_cast<Sample>(hn::ExtractLane(out, 1));
}

#include "WetPathKernels.inl"

// A function-local static, so each target's set is built once on first call and its address stays
// valid for every run.
const KernelSet* highwayKernels()
{
    static const KernelSet set{InstructionSet::Baseline,    &QBK::WetPath::upsample,
                               &QBK::WetPath::shape,        &QBK::WetPath::decimate,
                               &QBK::WetPath::mix<double>,  &QBK::WetPath::mix<float>,
                               &QBK::WetPath::computeBiases};
    return &set;
}
#endif

} // namespace HWY_NAMESPACE
} // namespace HighwayProbe
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace HighwayProbe
{
// Builds the table of per-target highwayKernels that HWY_DYNAMIC_DISPATCH chooses from, according
// to the CPU it runs on.
HWY_EXPORT(highwayKernels);

using namespace QBK::WetPath;

struct Workload
{
    OversamplerSetup oversampler;
    TubeSetup tubes;
    Crossfade fade;
    PairState state;
    std::vector<double> input, upsampled, shaped, history, decimated, eqIn;

    Workload()
        : input(2 * (inputHistory + maxChunk)), upsampled(2 * maxFactor * maxChunk),
          shaped(2 * maxFactor * maxChunk), history(2 * (maxDecimationTaps + maxFactor * maxChunk)),
          decimated(2 * maxChunk), eqIn(maxChunk, 1.0)
    {
        // The seed is fixed, so every Workload holds identical taps and samples, and contenders
        // and both sides of agreement work on the same data.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> tap(-0.05, 0.05), sample(-0.5, 0.5);
        oversampler.oversampling = 4;
        for (auto& t : oversampler.upsamplingQuads)
            for (auto& half : t)
                for (double& x : half)
                    x = tap(random);
        oversampler.decimationQuadCount = 65;
        for (int q = 0; q < 65; ++q)
            for (double& x : oversampler.decimationQuads[q])
                x = tap(random);
        tubes.firstStageScale = 300.0;
        const double coupling[4] = {-0.99, -1.98, 0.0, 0.98};
        for (int i = 0; i < 4; ++i)
            tubes.coupling[i] = coupling[i];
        tubes.highPassFeedback = -0.999;
        buildCurves(tubes.curves, 1.0, 1.0);
        for (auto& s : fade.incoming)
        {
            const double section[5] = {1.0, -1.8, 0.5, 0.81, 0.4};
            for (int k = 0; k < 5; ++k)
                s[k] = section[k];
        }
        for (double& x : input)
            x = sample(random);
        for (double& x : history)
            x = sample(random);
    }

    // Times one chunk through each stage. decimate reads the prefilled history rather than the
    // shaped output, so its input does not depend on what shape produced.
    void run(const KernelSet& set)
    {
        set.upsample(oversampler, input.data(), maxChunk, upsampled.data());
        ShapeJob job{&tubes,
                     oversampler.oversampling,
                     upsampled.data(),
                     shaped.data(),
                     eqIn.data(),
                     maxChunk,
                     1.0,
                     &fade,
                     &state};
        set.shape(job);
        set.decimate(oversampler, history.data(), maxChunk, decimated.data());
    }
};

// The engine's kernel sets and Highway's builds of the same kernels, side by side.
struct Contender
{
    const char* name;
    const KernelSet* set;
};

std::vector<Contender> contenders()
{
    std::vector<Contender> all = {
        {"engine SSE2", &baselineKernels()},
        {"Highway dispatched", HWY_DYNAMIC_DISPATCH(highwayKernels)()},
#if HWY_TARGETS & HWY_SSE4
        {"Highway SSE4", N_SSE4::highwayKernels()},
#endif
        {"engine AVX2", avx2FmaKernels()},
#if HWY_TARGETS & HWY_AVX2
        {"Highway AVX2", N_AVX2::highwayKernels()},
#endif
        {"engine AVX-512", avx512Kernels()},
#if HWY_TARGETS & HWY_AVX3
        {"Highway AVX3", N_AVX3::highwayKernels()},
#endif
    };
    return all;
}

void kernels(benchmark::State& state)
{
    // The benchmark argument indexes contenders in the order listed above, and that order depends
    // on which targets are compiled in.
    const Contender contender = contenders()[static_cast<size_t>(state.range(0))];
    if (contender.set == nullptr)
    {
        state.SkipWithError("not on this CPU");
        return;
    }
    Workload work;
    contender.set->computeBiases(work.tubes);
    for (auto _ : state)
    {
        work.run(*contender.set);
        benchmark::DoNotOptimize(work.decimated[0]);
    }
    state.SetLabel(contender.name);
}
// Each DenseRange adds arguments 0 to 6 again, so every contender is timed three times.
BENCHMARK(kernels)->DenseRange(0, 6)->DenseRange(0, 6)->DenseRange(0, 6)->MinTime(0.3);

// The two builds of the same kernels agree to rounding.
void agreement(benchmark::State& state)
{
    Workload a, b;
    fastestKernels().computeBiases(a.tubes);
    HWY_DYNAMIC_DISPATCH(highwayKernels)()->computeBiases(b.tubes);
    for (auto _ : state)
    {
        a.run(fastestKernels());
        b.run(*HWY_DYNAMIC_DISPATCH(highwayKernels)());
    }
    // Both sides ran the chunk 20 times in step, so the buffers compared hold each side's last
    // run.
    double worst = 0.0;
    for (size_t i = 0; i < a.shaped.size(); ++i)
        worst = std::max(worst, std::fabs(a.shaped[i] - b.shaped[i]));
    for (size_t i = 0; i < a.decimated.size(); ++i)
        worst = std::max(worst, std::fabs(a.decimated[i] - b.decimated[i]));
    state.counters["worstDifference"] = worst;
}
BENCHMARK(agreement)->Iterations(20);

} // namespace HighwayProbe
// Sits inside HWY_ONCE, so main is defined once even though the file is compiled once per target.
BENCHMARK_MAIN();
#endif
