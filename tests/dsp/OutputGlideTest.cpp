#include "OutputGlide.h"

#include <cmath>
#include <gtest/gtest.h>

using QBK::OutputGlide;

namespace
{
OutputGlide glideTowards(double power, double gain, double eqIn)
{
    OutputGlide glide;
    glide.prepare(QBK::blockConfigFor(48000.0, 2));
    glide.setLevel({1.0, 1.0});
    glide.setEqIn(1.0);
    glide.settle();
    glide.setLevel({power, gain});
    glide.setEqIn(eqIn);
    return glide;
}
} // namespace

// A block's channel pairs run the glide from the same start; a block without channels only
// advances it. Both must take the same steps, and one time constant covers 1 - 1/e of a step.
TEST(OutputGlide, ProcessWithAndWithoutOutputsTakesTheSameOnePoleSteps)
{
    constexpr int oneTimeConstant = 2400; // 50 ms at 48 kHz
    OutputGlide played = glideTowards(0.0, 3.0, 0.0), idle = glideTowards(0.0, 3.0, 0.0);

    OutputGlide::Values values = played.values();
    double power[oneTimeConstant], wetGain[oneTimeConstant], eqIn[oneTimeConstant];
    EXPECT_EQ(played.process(values, oneTimeConstant, 0.5, power, wetGain, eqIn), 1);
    EXPECT_EQ(played.values().gain, 1.0) << "process() leaves the block's start to commit()";
    played.commit(values);
    idle.process(oneTimeConstant);

    EXPECT_EQ(played.values().power, idle.values().power);
    EXPECT_EQ(played.values().gain, idle.values().gain);
    EXPECT_EQ(played.values().eqIn, idle.values().eqIn);
    EXPECT_NEAR((values.gain - 1.0) / (3.0 - 1.0), 1.0 - std::exp(-1.0), 1e-9);
    EXPECT_EQ(wetGain[oneTimeConstant - 1], values.gain * 0.5);
    EXPECT_EQ(power[oneTimeConstant - 1], values.power);
    EXPECT_EQ(eqIn[oneTimeConstant - 1], values.eqIn);
    EXPECT_LT(power[0], 1.0);
}

TEST(OutputGlide, SettleJumpsToTheTargetsAndASettledGlideHoldsThem)
{
    OutputGlide glide = glideTowards(0.0, 2.0, 0.0);
    glide.settle();
    OutputGlide::Values values = glide.values();
    EXPECT_EQ(values.power, 0.0);
    EXPECT_EQ(values.gain, 2.0);
    EXPECT_EQ(values.eqIn, 0.0);

    // At rest the kernels hold one value for the whole chunk: step 0, only the first written.
    double power[8] = {}, wetGain[8] = {}, eqIn[8] = {};
    power[1] = wetGain[1] = eqIn[1] = -1.0;
    EXPECT_EQ(glide.process(values, 8, 0.25, power, wetGain, eqIn), 0);
    EXPECT_EQ(power[0], 0.0);
    EXPECT_EQ(wetGain[0], 0.5);
    EXPECT_EQ(eqIn[0], 0.0);
    EXPECT_EQ(power[1], -1.0);
    EXPECT_EQ(values.gain, 2.0);
}
