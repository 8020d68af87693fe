// A single channel (a mono engine, the odd channel of an odd count) runs kernels of its own,
// with consecutive samples in the vector lanes. It must sound exactly as the left channel of a
// stereo engine fed the same signal: to the bit, at every rate, with every kernel set, in both
// precisions, whatever the block sizes, while every control moves.
#include "EngineFixture.h"
#include "TarvelDsp.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using QBK::WetPath::InstructionSet;

namespace
{

struct ControlMove
{
    double atSeconds;
    int index;
    float value;
};

// Selectors and amounts that start a fade, a second change during that fade (it waits), the EQ
// switch gliding both ways (the equaliser mixed with the plain path) and the level down to off.
constexpr ControlMove moves[] = {
    {0.0, 3, 0.6f},  {0.0, 5, 0.4f},   {0.0, 7, 0.5f},  {0.0, 0, 0.6f},  {0.02, 2, 3.0f},
    {0.03, 4, 7.0f}, {0.05, 3, 0.95f}, {0.08, 1, 0.0f}, {0.12, 6, 1.0f}, {0.13, 7, 0.0f},
    {0.15, 1, 1.0f}, {0.17, 0, 0.0f},  {0.19, 0, 0.8f}, {0.21, 5, 1.0f}, {0.22, 4, 0.0f}};
constexpr double lengthSeconds = 0.26;
// Odd, tiny and whole-chunk blocks, so chunks of every parity meet the kernels.
constexpr int blockCycle[] = {37, 1, 64, 2, 100, 3, 512, 5};

// Noise with a tone, a passage that no sample of the guard lets through as it is (a non-number,
// infinities, a burst far over full scale), and a stretch of silence.
std::vector<double> signal(double rate, unsigned seed)
{
    const int length = static_cast<int>(lengthSeconds * rate);
    auto x = TestSignals::noise(length, seed, 0.7);
    const auto tone = TestSignals::sine(110.0 * seed, 0.3, rate, length);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] += tone[n];
    const size_t odd = x.size() / 4;
    x[odd] = std::numeric_limits<double>::quiet_NaN();
    x[odd + 7] = std::numeric_limits<double>::infinity();
    x[odd + 11] = -std::numeric_limits<double>::infinity();
    x[odd + 20] = 1e12;
    for (size_t n = x.size() * 3 / 4; n < x.size() * 3 / 4 + 2000; ++n)
        x[n] = 0.0;
    return x;
}

// Runs `channels` through a fresh engine with the kernel set (one the CPU runs), the block cycle
// and the control moves above, a few blocks bypassed on the way.
template <typename Sample>
void render(std::vector<std::vector<Sample>>& channels, double rate, InstructionSet set)
{
    QBK::TarvelDsp engine;
    ASSERT_TRUE(engine.useInstructionSet(set));
    const int count = static_cast<int>(channels.size());
    engine.prepare({rate, 512, count, count});
    const int length = static_cast<int>(channels[0].size());
    std::vector<Sample*> pointers(channels.size());
    size_t nextMove = 0;
    int block = 0;
    for (int start = 0; start < length; ++block)
    {
        for (; nextMove < std::size(moves) && moves[nextMove].atSeconds * rate <= start; ++nextMove)
            engine.setParameter(moves[nextMove].index, moves[nextMove].value);
        const int n = std::min(blockCycle[block % std::size(blockCycle)], length - start);
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + start;
        if (block % 23 == 11)
            engine.processBypassed(n, pointers.data(), pointers.data());
        else
            engine.process(n, pointers.data(), pointers.data());
        start += n;
    }
}

template <typename Sample> std::vector<Sample> as(const std::vector<double>& x)
{
    return std::vector<Sample>(x.begin(), x.end());
}

// Every sample the same to the bit (a NaN nowhere: the guard plays non-numbers as silence).
template <typename Sample>
void expectSameBits(const std::vector<Sample>& actual, const std::vector<Sample>& expected,
                    const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size());
    size_t differing = 0, first = 0;
    for (size_t n = 0; n < actual.size(); ++n)
        if (!(actual[n] == expected[n]) || std::signbit(actual[n]) != std::signbit(expected[n]))
            if (differing++ == 0)
                first = n;
    EXPECT_EQ(differing, 0u) << what << ": first at sample " << first << ", " << actual[first]
                             << " against " << expected[first];
}

template <typename Sample> void checkSingleChannelsAgainstStereo(double rate, InstructionSet set)
{
    const auto left = signal(rate, 3), right = signal(rate, 5), third = signal(rate, 7);
    std::vector<std::vector<Sample>> stereo{as<Sample>(left), as<Sample>(right)};
    render(stereo, rate, set);
    std::vector<std::vector<Sample>> mono{as<Sample>(left)};
    render(mono, rate, set);
    std::vector<std::vector<Sample>> three{as<Sample>(right), as<Sample>(third), as<Sample>(left)};
    render(three, rate, set);

    const std::string what = std::to_string(static_cast<int>(rate)) + " Hz, " +
                             TestKernels::name(set) + " kernels, " +
                             (sizeof(Sample) == sizeof(float) ? "float" : "double");
    expectSameBits(mono[0], stereo[0], "mono against the stereo left channel, " + what);
    expectSameBits(three[2], stereo[0], "third of three channels against stereo left, " + what);
    expectSameBits(three[0], stereo[1], "first of three channels against stereo right, " + what);
}

} // namespace

class SingleChannel : public testing::TestWithParam<InstructionSet>
{
};

TEST_P(SingleChannel, SoundsAsTheLeftChannelOfAStereoEngineToTheBit)
{
    const InstructionSet set = GetParam();
    if (!TestKernels::available(set))
        GTEST_SKIP() << "this CPU lacks the " << TestKernels::name(set) << " kernels";
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        checkSingleChannelsAgainstStereo<double>(rate, set);
        checkSingleChannelsAgainstStereo<float>(rate, set);
    }
}

INSTANTIATE_TEST_SUITE_P(KernelSets, SingleChannel, testing::ValuesIn(TestKernels::all),
                         [](const testing::TestParamInfo<InstructionSet>& info)
                         { return std::string(TestKernels::name(info.param)); });
