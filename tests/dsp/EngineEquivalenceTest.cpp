// Holds the optimised engine to the straightforward one (ReferenceTarvelDsp): same input, same
// control moves at the same block boundaries, outputs within 1e-9 of full scale.
#include "EngineFixture.h"
#include "ReferenceTarvelDsp.h"
#include "TarvelDsp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using QBK::WetPath::InstructionSet;

namespace
{
constexpr double tolerance = 1e-9;

struct Move
{
    int block; // applied before this block is processed
    int index;
    float value;
};

struct Scenario
{
    std::string name;
    double rate;
    int channels;
    int blockSize;
    std::vector<std::pair<int, float>> settings; // applied after preparation
    std::vector<Move> moves;
    int length = 24000; // samples
};

// Controls moved while a fade runs, a second move that must wait, selectors, the EQ switch and
// the output level: every path the cross-fade and the glides can take.
std::vector<Move> busyAutomation()
{
    return {{3, 3, 0.9f},  {3, 2, 4.0f},  {5, 5, 0.8f},    {5, 4, 9.0f},  {9, 7, 1.0f},
            {9, 6, 0.0f},  {14, 1, 0.0f}, {20, 1, 1.0f},   {22, 0, 0.8f}, {26, 5, 0.0f},
            {27, 3, 0.1f}, {30, 0, 0.2f}, {33, 0, 0.005f}, {38, 0, 0.5f}};
}

std::vector<Scenario> scenarios()
{
    const std::vector<std::pair<int, float>> engaged = {{3, 0.6f}, {5, 0.4f}, {7, 0.5f}, {0, 0.6f}};
    const std::vector<std::pair<int, float>> extreme = {{2, 0.0f}, {3, 1.0f}, {4, 10.0f},
                                                        {5, 1.0f}, {6, 4.0f}, {7, 1.0f}};
    return {
        {"defaults", 44100.0, 2, 512, {}, {}},
        {"engagedStereo48k", 48000.0, 2, 256, engaged, busyAutomation()},
        {"engagedMono48k", 48000.0, 1, 100, engaged, busyAutomation()},
        {"extreme44k", 44100.0, 2, 64, extreme, busyAutomation()},
        {"oddBlocks", 48000.0, 2, 37, engaged, busyAutomation()},
        {"twoTimes96k", 96000.0, 2, 128, engaged, busyAutomation()},
        {"onceOver192k", 192000.0, 1, 333, extreme, busyAutomation()},
        {"eqOutAtRest192k", 192000.0, 2, 512, {{1, 0.0f}, {3, 0.6f}, {7, 0.5f}}, {}},
        // The glides come to rest (1.15 s after the moves) inside a chunk and play on at rest.
        {"glidesComeToRest", 48000.0, 2, 480, engaged, {{1, 1, 0.0f}, {1, 0, 0.3f}}, 72000},
        {"fourChannels", 48000.0, 4, 64, engaged, busyAutomation()},
        {"threeChannels", 44100.0, 3, 90, extreme, busyAutomation()},
    };
}

std::vector<std::vector<double>> testSignal(int channels, int length, double rate)
{
    std::vector<std::vector<double>> x;
    for (int c = 0; c < channels; ++c)
    {
        auto noise = TestSignals::noise(length, 31u + static_cast<unsigned>(c), 0.6);
        const auto tone = TestSignals::sine(150.0 * (c + 1), 0.5, rate, length);
        for (int n = 0; n < length; ++n)
            noise[static_cast<size_t>(n)] += tone[static_cast<size_t>(n)];
        // Loud and quiet passages and a stretch of silence.
        for (int n = length / 3; n < length / 2; ++n)
            noise[static_cast<size_t>(n)] *= 0.001;
        for (int n = length / 2; n < length / 2 + 3000; ++n)
            noise[static_cast<size_t>(n)] = 0.0;
        x.push_back(noise);
    }
    return x;
}

// Runs `engine` block by block over `signal` in place, applying the moves before their blocks.
template <typename Engine, typename Sample>
void render(Engine& engine, const Scenario& s, std::vector<std::vector<Sample>>& signal)
{
    engine.prepare({s.rate, s.blockSize, s.channels, s.channels});
    for (const auto& [index, value] : s.settings)
        engine.setParameter(index, value);
    const int length = static_cast<int>(signal[0].size());
    std::vector<Sample*> pointers(signal.size());
    for (int start = 0, block = 0; start < length; start += s.blockSize, ++block)
    {
        for (const Move& move : s.moves)
            if (move.block == block)
                engine.setParameter(move.index, move.value);
        const int n = std::min(s.blockSize, length - start);
        for (size_t c = 0; c < signal.size(); ++c)
            pointers[c] = signal[c].data() + start;
        engine.process(n, pointers.data(), pointers.data());
    }
}

template <typename Sample>
std::vector<std::vector<Sample>> asSamples(const std::vector<std::vector<double>>& x)
{
    std::vector<std::vector<Sample>> y;
    for (const auto& channel : x)
        y.emplace_back(channel.begin(), channel.end());
    return y;
}

// Float results are roundings of doubles that may differ by up to `tolerance`, so they may land
// one float step apart.
template <typename Sample> double allowedDifference(Sample reference)
{
    if constexpr (std::is_same_v<Sample, float>)
        return tolerance + std::fabs(reference) * std::numeric_limits<float>::epsilon();
    else
        return tolerance;
}

template <typename Sample> void expectEquivalent(const Scenario& s, InstructionSet set)
{
    const auto input = asSamples<Sample>(testSignal(s.channels, s.length, s.rate));
    auto fastOut = input, referenceOut = input;

    QBK::TarvelDsp fast;
    ASSERT_TRUE(fast.useInstructionSet(set));
    QBK::ReferenceTarvelDsp reference;
    render(fast, s, fastOut);
    render(reference, s, referenceOut);

    double worst = 0.0;
    for (size_t c = 0; c < input.size(); ++c)
        for (size_t n = 0; n < input[c].size(); ++n)
        {
            const double difference = std::fabs(double(fastOut[c][n]) - double(referenceOut[c][n]));
            ASSERT_LE(difference, allowedDifference(referenceOut[c][n]))
                << s.name << " channel " << c << " sample " << n;
            worst = std::max(worst, difference);
        }
    // In double precision the two engines must round differently somewhere, or the test would be
    // comparing an engine with itself. Float outputs may agree to the last bit: differences of
    // 1e-12 cross a float rounding boundary only by chance (on arm64 a whole scenario can miss).
    if constexpr (std::is_same_v<Sample, double>)
    {
        EXPECT_GT(worst, 0.0) << s.name << ": the two engines are expected to round differently";
    }
}

using TestKernels::availableSets;
} // namespace

TEST(EngineEquivalence, MatchesTheReferenceInEveryScenarioPrecisionAndInstructionSet)
{
    for (const InstructionSet set : availableSets())
        for (const Scenario& s : scenarios())
        {
            SCOPED_TRACE(s.name + " with instruction set " + std::to_string(static_cast<int>(set)));
            expectEquivalent<double>(s, set);
            expectEquivalent<float>(s, set);
        }
}

TEST(EngineEquivalence, OutputDoesNotDependOnTheBlockSize)
{
    for (const InstructionSet set : availableSets())
    {
        std::vector<std::vector<double>> expected;
        for (int blockSize : {512, 1, 7, 64, 65, 1000})
        {
            Scenario s{"blocks", 44100.0, 2, blockSize, {{3, 0.7f}, {5, 0.5f}, {7, 0.3f}}, {}};
            auto x = testSignal(2, 6000, s.rate);
            QBK::TarvelDsp engine;
            ASSERT_TRUE(engine.useInstructionSet(set));
            render(engine, s, x);
            if (expected.empty())
                expected = x;
            else
                ASSERT_EQ(x, expected) << "block size " << blockSize;
        }
    }
}

// A non-finite input sample clears the wet state of its channel at that host sample, in both
// engines, and the channel sounds again afterwards (like an engine that never saw it).
TEST(EngineEquivalence, NonFiniteInputIsMendedAtTheSameSampleAndTheTrackRecovers)
{
    const double rate = 44100.0;
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (const InstructionSet set : availableSets())
        for (double value : bad)
            for (int blockSize : {64, 4096})
            {
                SCOPED_TRACE(std::to_string(value) + " block " + std::to_string(blockSize));
                Scenario s{"mend", rate, 2, blockSize, {{3, 1.0f}}, {{2, 3, 0.5f}}};
                const int length = 40000, hit = 5003;
                auto input = testSignal(2, length, rate);
                auto clean = input;
                input[1][hit] = value; // the right channel only
                auto fastOut = input, referenceOut = input;
                QBK::TarvelDsp fast, untouched;
                ASSERT_TRUE(fast.useInstructionSet(set) && untouched.useInstructionSet(set));
                QBK::ReferenceTarvelDsp reference;
                render(fast, s, fastOut);
                render(reference, s, referenceOut);
                render(untouched, s, clean);

                for (size_t c = 0; c < 2; ++c)
                    for (size_t n = 0; n < fastOut[c].size(); ++n)
                    {
                        if (std::isnan(referenceOut[c][n]))
                        {
                            ASSERT_TRUE(std::isnan(fastOut[c][n])) << c << ":" << n;
                            continue;
                        }
                        ASSERT_NEAR(fastOut[c][n], referenceOut[c][n], tolerance) << c << ":" << n;
                    }
                EXPECT_EQ(fastOut[0], clean[0]) << "the other channel never notices";
                // Half a second later the right channel follows the clean render again.
                double error = 0.0, level = 0.0;
                for (size_t n = hit + 22050; n < static_cast<size_t>(length); ++n)
                {
                    error += std::pow(fastOut[1][n] - clean[1][n], 2);
                    level += std::pow(clean[1][n], 2);
                }
                EXPECT_LT(std::sqrt(error / level), 0.01) << error << " " << level;
            }
}
