// After any burst, however loud and whatever it holds, the engine falls silent: below -120 dBFS
// within 2 s of the input falling silent (the coupling and output high-passes need about 1.6 s
// to get there from a saturated output), within 100 ms when the burst was not a number, and no
// non-number ever reaches the output.
#include "EngineFixture.h"
#include "TarvelDsp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using QBK::TarvelDsp;
using QBK::WetPath::InstructionSet;

namespace
{
constexpr double silentLevel = 1e-6; // -120 dBFS
constexpr double burstStart = 0.02;  // seconds
constexpr double finiteRecovery = 2.0;
constexpr double nonFiniteRecovery = 0.1;
// The window after the recovery time in which the output must stay silent: long enough to see
// a mode that does not decay (it holds its level) or grows.
constexpr double watchedSeconds = 0.25;

constexpr double floatMax = std::numeric_limits<float>::max();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct Setting
{
    const char* name;
    std::vector<std::pair<int, float>> parameters; // product index, raw value
};

const Setting settings[] = {
    {"defaults", {}},
    {"MidCut5", {{QBK::TarvelParameters::MidCut, 0.5f}}},
    {"HiBoost5", {{QBK::TarvelParameters::HiBoost, 0.5f}}},
    {"EQInOff", {{QBK::TarvelParameters::EQIn, 0.0f}}},
};

struct Burst
{
    double value;
    int length; // host samples
};

struct Outcome
{
    bool allFinite = true;
    double peakAfterRecovery = 0.0; // over the watched window
};

// One channel: silence, the burst at burstStart, silence up to the end of the watched window.
template <typename Sample>
Outcome renderBurst(InstructionSet set, double rate, const Setting& setting, const Burst& burst)
{
    TarvelDsp engine;
    EXPECT_TRUE(engine.useInstructionSet(set));
    engine.prepare({rate, 512, 1, 1});
    for (const auto& [index, value] : setting.parameters)
        engine.setParameter(index, value);

    const int start = static_cast<int>(burstStart * rate);
    const double recovery = std::isfinite(burst.value) ? finiteRecovery : nonFiniteRecovery;
    const int watchFrom = start + burst.length + static_cast<int>(recovery * rate);
    const int length = watchFrom + static_cast<int>(watchedSeconds * rate);
    std::vector<std::vector<Sample>> signal(1, std::vector<Sample>(static_cast<size_t>(length)));
    for (int n = start; n < start + burst.length; ++n)
        signal[0][static_cast<size_t>(n)] = static_cast<Sample>(burst.value);
    TestSignals::run(engine, signal, 512);

    Outcome outcome;
    for (int n = 0; n < length; ++n)
    {
        const double y = signal[0][static_cast<size_t>(n)];
        outcome.allFinite = outcome.allFinite && std::isfinite(y);
        if (n >= watchFrom)
            outcome.peakAfterRecovery = std::max(outcome.peakAfterRecovery, std::fabs(y));
    }
    return outcome;
}

template <typename Sample>
void expectSilenceAfter(InstructionSet set, double rate, const Setting& setting, const Burst& burst)
{
    const Outcome outcome = renderBurst<Sample>(set, rate, setting, burst);
    const std::string what = std::string(setting.name) + ", " + std::to_string(burst.length) +
                             " x " + std::to_string(burst.value) + " at " + std::to_string(rate) +
                             " Hz in " + (sizeof(Sample) == 4 ? "float" : "double");
    EXPECT_TRUE(outcome.allFinite) << what;
    EXPECT_LT(outcome.peakAfterRecovery, silentLevel) << what;
}

std::string valueName(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "PlusInf" : "MinusInf";
    if (value == floatMax)
        return "FloatMax";
    return "1e" + std::to_string(static_cast<int>(std::lround(std::log10(value))));
}
} // namespace

// Every burst at every setting, in both precisions, at 48 kHz with the fastest kernels.
class BurstRecovery : public testing::TestWithParam<std::tuple<double, int, int>>
{
};

TEST_P(BurstRecovery, FallsSilentAndPassesNoNonNumber)
{
    const auto [value, length, setting] = GetParam();
    const InstructionSet fastest = QBK::WetPath::fastestKernels().instructionSet;
    expectSilenceAfter<float>(fastest, 48000.0, settings[setting], {value, length});
    expectSilenceAfter<double>(fastest, 48000.0, settings[setting], {value, length});
}

std::string burstCaseName(const testing::TestParamInfo<std::tuple<double, int, int>>& info)
{
    const auto& [value, length, setting] = info.param;
    return valueName(value) + "x" + std::to_string(length) + "_" + settings[setting].name;
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstRecovery,
                         testing::Combine(testing::Values(1.0, 1e3, 1e10, 1e20, floatMax,
                                                          notANumber, infinity, -infinity),
                                          testing::Values(1, 10), testing::Values(0, 1, 2, 3)),
                         burstCaseName);

// The loudest finite burst and a non-number, at the settings that rang longest, at every rate
// (each oversampling factor) with every kernel set this CPU has.
class BurstRecoveryEverywhere : public testing::TestWithParam<std::tuple<double, InstructionSet>>
{
};

TEST_P(BurstRecoveryEverywhere, FallsSilentAndPassesNoNonNumber)
{
    const auto [rate, set] = GetParam();
    if (!TestKernels::available(set))
        GTEST_SKIP() << "this CPU lacks the " << TestKernels::name(set) << " kernels";
    for (const int setting : {1, 2})
        for (const Burst burst : {Burst{floatMax, 10}, Burst{-floatMax, 1}, Burst{notANumber, 10}})
        {
            expectSilenceAfter<float>(set, rate, settings[setting], burst);
            expectSilenceAfter<double>(set, rate, settings[setting], burst);
        }
}

std::string
rateAndKernelsName(const testing::TestParamInfo<std::tuple<double, InstructionSet>>& info)
{
    const auto& [rate, set] = info.param;
    return std::to_string(static_cast<int>(rate)) + "Hz_" + TestKernels::name(set);
}

INSTANTIATE_TEST_SUITE_P(RatesAndKernels, BurstRecoveryEverywhere,
                         testing::Combine(testing::Values(44100.0, 48000.0, 96000.0, 192000.0),
                                          testing::ValuesIn(TestKernels::all)),
                         rateAndKernelsName);
