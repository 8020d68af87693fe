#include "ChannelPair.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using QBK::ChannelPair;

namespace
{
std::vector<float> ramp(int length, float offset)
{
    std::vector<float> x(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        x[static_cast<size_t>(i)] = offset + static_cast<float>(i);
    return x;
}
} // namespace

// Three chunks of different lengths through a stereo pair: every history holds exactly the
// samples before the chunk, oldest first, and lane 1 never mixes with lane 0.
TEST(ChannelPair, HistoriesCarryAcrossChunksLaneByLane)
{
    constexpr int factor = 4;
    auto pair = std::make_unique<ChannelPair>();
    pair->prepare(QBK::blockConfigFor(48000.0, 2), 0);
    ASSERT_EQ(pair->lanes(), 2);
    const auto left = ramp(150, 1.0f), right = ramp(150, 1001.0f);
    int fed = 0;
    for (const int count : {64, 23, 63})
    {
        pair->appendInput(QBK::WetPath::baselineKernels().pair, left.data() + fed,
                          right.data() + fed, count);
        for (int i = 0; i < count; ++i)
        {
            const int back = fed + i - ChannelPair::dryWindow; // the input 32 samples back
            EXPECT_EQ(pair->delayedInput()[2 * i], back < 0 ? 0.0 : left[size_t(back)]);
            EXPECT_EQ(pair->delayedInput()[2 * i + 1], back < 0 ? 0.0 : right[size_t(back)]);
        }
        // The interpolator sees its 32 looked-back inputs, then the chunk.
        for (int k = 0; k < 32 + count; ++k)
        {
            const int at = fed - 32 + k;
            EXPECT_EQ(pair->upsamplerInput()[2 * k], at < 0 ? 0.0 : left[size_t(at)]) << k;
        }
        // Shaped samples written after the decimator's window move to its front.
        double* shaped = pair->shapedOutput();
        for (int n = 0; n < count * factor; ++n)
            shaped[2 * n] = shaped[2 * n + 1] = fed * factor + n + 1;
        pair->advance(count);
        fed += count;
        const int window = 32 * factor + 1;
        for (int k = 0; k < window; ++k)
        {
            const int value = fed * factor - window + k + 1;
            EXPECT_EQ(pair->decimatorInput()[2 * k], value < 1 ? 0.0 : value) << k;
        }
    }
}

// Bypassed chunks move the dry delay alone; clearing a lane forgets only that lane's wet input.
TEST(ChannelPair, BypassMovesOnlyTheDryDelayAndALaneClearsAlone)
{
    auto pair = std::make_unique<ChannelPair>();
    pair->prepare(QBK::blockConfigFor(96000.0, 2), 0);
    const auto wet = ramp(40, 1.0f), bypassed = ramp(40, 501.0f);
    pair->appendInput(QBK::WetPath::baselineKernels().pair, wet.data(), wet.data(), 40);
    pair->advance(40);
    const std::vector<double> before(pair->upsamplerInput(), pair->upsamplerInput() + 64);

    pair->appendDryInput(0, bypassed.data(), 40);
    pair->advanceDry(40);
    EXPECT_EQ(std::vector<double>(pair->upsamplerInput(), pair->upsamplerInput() + 64), before);
    pair->appendDryInput(0, bypassed.data(), 1);
    EXPECT_EQ(pair->delayedInput()[0], bypassed[8]) << "32 samples back, within the bypass";

    pair->clearWetLane(1);
    EXPECT_EQ(pair->upsamplerInput()[62], before[62]) << "lane 0 kept";
    EXPECT_EQ(pair->upsamplerInput()[63], 0.0) << "lane 1 cleared";
}

// A pair prepared for one channel holds its samples one after the other, in every history, and
// moves them as a pair moves its own: by chunk, the dry delay alone when bypassed.
TEST(ChannelPair, SingleChannelHoldsItsSamplesOneAfterTheOther)
{
    constexpr int factor = 2;
    auto pair = std::make_unique<ChannelPair>();
    pair->prepare(QBK::blockConfigFor(96000.0, 3), 2);
    ASSERT_TRUE(pair->singleChannel());
    const auto input = ramp(120, 1.0f);
    int fed = 0;
    for (const int count : {37, 64})
    {
        pair->appendInput(QBK::WetPath::baselineKernels().single, input.data() + fed,
                          static_cast<const float*>(nullptr), count);
        for (int i = 0; i < count; ++i)
        {
            const int back = fed + i - ChannelPair::dryWindow;
            EXPECT_EQ(pair->delayedInput()[i], back < 0 ? 0.0 : input[size_t(back)]) << i;
        }
        for (int k = 0; k < 32 + count; ++k)
        {
            const int at = fed - 32 + k;
            EXPECT_EQ(pair->upsamplerInput()[k], at < 0 ? 0.0 : input[size_t(at)]) << k;
        }
        double* shaped = pair->shapedOutput();
        for (int n = 0; n < count * factor; ++n)
            shaped[n] = fed * factor + n + 1;
        pair->advance(count);
        fed += count;
        const int window = 32 * factor + 1;
        for (int k = 0; k < window; ++k)
        {
            const int value = fed * factor - window + k + 1;
            EXPECT_EQ(pair->decimatorInput()[k], value < 1 ? 0.0 : value) << k;
        }
    }

    const std::vector<double> before(pair->upsamplerInput(), pair->upsamplerInput() + 32);
    const auto bypassed = ramp(8, 501.0f);
    pair->appendDryInput(0, bypassed.data(), 8);
    pair->advanceDry(8);
    EXPECT_EQ(std::vector<double>(pair->upsamplerInput(), pair->upsamplerInput() + 32), before);
    EXPECT_EQ(pair->delayedInput()[0], input[size_t(fed + 8 - ChannelPair::dryWindow)]);

    pair->clearWetLane(0);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(pair->upsamplerInput()[k], 0.0) << k;
    EXPECT_EQ(pair->decimatorInput()[0], 0.0);
}
