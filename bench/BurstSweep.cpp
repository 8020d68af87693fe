// How long the engine takes to fall below -120 dBFS after a burst, over every burst, setting,
// rate, precision and kernel set: the exhaustive form of the burst tests (tests/dsp), too slow
// for every run of the suite. Prints one line per case and the worst time per precision.
//
//   tarvel-burst-sweep [seconds after the burst, default 3]
#include "TarvelDsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
using QBK::TarvelDsp;
using QBK::WetPath::InstructionSet;
namespace P = QBK::TarvelParameters;

// Linear amplitude of -120 dBFS, since 20·log10(1e-6) = -120.
constexpr double silentLevel = 1e-6;
constexpr int blockSize = 512;

struct Setting
{
    const char* name;
    float lowBoost, midCut, hiBoost, eqIn;
};

// Seconds from the end of the burst to the last output sample at or above -120 dBFS, or
// infinity when a sample was not a number.
template <typename Sample>
double timeToSilence(InstructionSet set, double rate, const Setting& s, double value, int length,
                     double seconds)
{
    // Each case gets a fresh engine, so no filter memory carries over from the case before it.
    TarvelDsp engine;
    engine.useInstructionSet(set);
    engine.prepare({rate, blockSize, 2, 2});
    engine.setParameter(P::LowBoost, s.lowBoost);
    engine.setParameter(P::MidCut, s.midCut);
    engine.setParameter(P::HiBoost, s.hiBoost);
    engine.setParameter(P::EQIn, s.eqIn);

    // Puts 20 ms of silence ahead of the burst (960 samples at 48 kHz), and the run then goes on
    // for `seconds` after the burst ends.
    const int start = static_cast<int>(0.02 * rate);
    const int total = start + length + static_cast<int>(seconds * rate);
    std::vector<Sample> left(blockSize), right(blockSize);
    int lastLoud = -1;
    bool finite = true;
    for (int from = 0; from < total; from += blockSize)
    {
        const int n = std::min(blockSize, total - from);
        for (int i = 0; i < n; ++i)
        {
            const int t = from + i;
            // Both channels carry the same burst: `length` samples at `value`.
            left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
                t >= start && t < start + length ? static_cast<Sample>(value) : Sample(0);
        }
        // The input and output pointers are the same, so process overwrites the burst with the
        // engine's output, which the loop below reads.
        Sample* channels[2] = {left.data(), right.data()};
        engine.process(n, channels, channels);
        for (int i = 0; i < n; ++i)
        {
            const double y = left[static_cast<size_t>(i)];
            finite = finite && std::isfinite(y) && std::isfinite(right[static_cast<size_t>(i)]);
            // Written as a negated less-than so that a NaN counts as loud. Only the left channel
            // is timed, while both channels are checked for finiteness.
            if (!(std::fabs(y) < silentLevel))
                lastLoud = from + i;
        }
    }
    if (!finite)
        return std::numeric_limits<double>::infinity();
    // Counts samples past the burst's end and divides by the rate: at 48 kHz with start 960,
    // length 10 and lastLoud 5769, (5770 - 970) / 48000 = 0.1 s. If no sample was loud, lastLoud
    // stays -1 and the clamp gives 0.
    return std::max(0.0, (lastLoud + 1 - start - length) / rate);
}
} // namespace

int main(int argc, char** argv)
{
    // std::atof returns 0 for text it cannot parse, which leaves no tail after the burst.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const double inf = std::numeric_limits<double>::infinity();
    const double bursts[] = {1.0,
                             1e3,
                             1e10,
                             1e20,
                             std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(),
                             std::numeric_limits<double>::quiet_NaN(),
                             inf,
                             -inf};
    const Setting settings[] = {{"defaults", 0, 0, 0, 1},         {"MidCut=5", 0, 0.5f, 0, 1},
                                {"HiBoost=5", 0, 0, 0.5f, 1},     {"EQIn=Off", 0, 0, 0, 0},
                                {"LowBoost=10", 1, 0, 0, 1},      {"MidCut=10", 0, 1, 0, 1},
                                {"all at 5", 0.5f, 0.5f, 0.5f, 1}};
    // Baseline is always swept; the other kernel sets are swept only when their accessor returns a
    // non-null set.
    std::vector<InstructionSet> sets = {InstructionSet::Baseline};
    if (QBK::WetPath::avx2FmaKernels() != nullptr)
        sets.push_back(InstructionSet::Avx2Fma);
    if (QBK::WetPath::avx512Kernels() != nullptr)
        sets.push_back(InstructionSet::Avx512);

    // Index 0 collects the float cases and index 1 the double cases. A single non-finite case
    // makes that entry infinity.
    double worst[2] = {0.0, 0.0};
    // For each kernel set this runs 4 rates × 7 settings × 9 bursts × 2 lengths × 2 precisions =
    // 1008 cases.
    for (const InstructionSet set : sets)
        for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
            for (const Setting& s : settings)
                for (const double value : bursts)
                    for (const int length : {1, 10})
                        for (int precision = 0; precision < 2; ++precision)
                        {
                            const double t =
                                precision == 0
                                    ? timeToSilence<float>(set, rate, s, value, length, seconds)
                                    : timeToSilence<double>(set, rate, s, value, length, seconds);
                            worst[precision] = std::max(worst[precision], t);
                            // The kernel set prints as its enumerator's integer value.
                            std::printf("set %d %6.0f Hz %-11s %6s %12g x %2d: %.3f s\n",
                                        static_cast<int>(set), rate, s.name,
                                        precision == 0 ? "float" : "double", value, length, t);
                        }
    std::printf("worst time to -120 dBFS: float %.3f s, double %.3f s\n", worst[0], worst[1]);
    return 0;
}
