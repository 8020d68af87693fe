// A host driving the plug-in on one thread, with every choice drawn from one seed, so that any
// failure replays exactly from the seed it prints.
#include "HostActions.h"
#include "HostSession.h"
#include "PluginEntry.h"
#include "StressSettings.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace Reliability
{
namespace
{

void restore(juce::AudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

juce::MemoryBlock save(juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    return chunk;
}

// What a host does between blocks on its message thread: save and restore the state, select a
// program (indices outside the table included).
void hostActionsBetweenBlocks(juce::AudioProcessor& processor, RandomHost& random)
{
    if (random.chance(0.05))
        restore(processor, save(processor));
    if (random.chance(0.05))
        processor.setCurrentProgram(random.integer(-2, processor.getNumPrograms() + 2));
}

TEST(HostSimulation, RandomRunsKeepOutputFiniteBypassInTimeAndParametersInRange)
{
    const auto& settings = StressSettings::get();
    SCOPED_TRACE(settings.replayHint());
    RandomHost random(settings.seed);
    auto processor = createPlugin();
    HostSession session(*processor, random);

    const int runs = settings.scaled(150);
    for (int run = 0; run < runs; ++run)
    {
        ASSERT_EQ(session.prepare(random.audioConfig()), "") << "run " << run;
        // Some runs automate everything on every block, some a little, some nothing at all.
        const double automation = std::array{1.0, 0.3, 0.0}[random.integer(0, 2)];
        bool bypassed = random.chance(0.2);
        const int blocks = random.integer(10, 80);
        for (int block = 0; block < blocks; ++block)
        {
            if (random.chance(0.1))
                bypassed = !bypassed;
            automateParameters(*processor, random, automation, HostValues::Sloppy);
            hostActionsBetweenBlocks(*processor, random);
            ASSERT_EQ(session.playBlock(bypassed), "") << "run " << run;
        }
    }
}

struct TimingCase
{
    double sampleRate;
    int channels;
    bool doublePrecision;
};

std::string describe(const TimingCase& timing)
{
    return std::to_string(static_cast<int>(timing.sampleRate)) +
           (timing.channels == 1 ? "_mono_" : "_stereo_") +
           (timing.doublePrecision ? "double" : "float");
}

void PrintTo(const TimingCase& timing, std::ostream* os)
{
    *os << describe(timing);
}

class TimeAlignment : public ::testing::TestWithParam<TimingCase>
{
protected:
    AudioConfig config() const
    {
        return {GetParam().sampleRate, 512, GetParam().channels, GetParam().doublePrecision};
    }
};

// The wet path is delayed by exactly the reported latency. With oversampling (below 100 kHz)
// the two linear-phase filters centre a small impulse on sample 32. Without it they are plain
// delays and the model's own 48 kHz coupling low-pass may move the peak past 32 at 192 kHz, as
// it would in the analog unit, so there the response must start at sample 32: nothing before it
// and a large part of the peak on it.
TEST_P(TimeAlignment, WetPathIsDelayedByTheReportedLatency)
{
    auto processor = createPlugin();
    ASSERT_TRUE(prepareLikeHost(*processor, config()));
    const int settle = static_cast<int>(GetParam().sampleRate / 4), length = 256;
    juce::AudioBuffer<double> output(GetParam().channels, settle + length);
    output.clear();
    for (int channel = 0; channel < GetParam().channels; ++channel)
        output.setSample(channel, settle, 0.01);

    juce::AudioBuffer<float> floatOutput;
    floatOutput.makeCopyOf(output);
    for (int start = 0; start < settle + length; start += 512)
    {
        const int n = std::min(512, settle + length - start);
        if (GetParam().doublePrecision)
        {
            juce::AudioBuffer<double> part(output.getArrayOfWritePointers(),
                                           output.getNumChannels(), start, n);
            runBlock(*processor, part, false);
        }
        else
        {
            juce::AudioBuffer<float> part(floatOutput.getArrayOfWritePointers(),
                                          floatOutput.getNumChannels(), start, n);
            runBlock(*processor, part, false);
        }
    }
    if (!GetParam().doublePrecision)
        output.makeCopyOf(floatOutput);

    const bool oversampled = GetParam().sampleRate < 100000.0;
    for (int channel = 0; channel < GetParam().channels; ++channel)
    {
        const double* response = output.getReadPointer(channel, settle);
        int peak = 0;
        for (int n = 0; n < length; ++n)
            if (std::abs(response[n]) > std::abs(response[peak]))
                peak = n;
        if (oversampled)
        {
            EXPECT_EQ(peak, 32) << "channel " << channel;
            continue;
        }
        for (int n = 0; n < 32; ++n)
            ASSERT_LT(std::abs(response[n]), 1.0e-12) << "channel " << channel << ", sample " << n;
        EXPECT_GT(std::abs(response[32]), 0.5 * std::abs(response[peak])) << "channel " << channel;
    }
}

// With the level at Off the unit fades out to its delayed dry signal, so a processed block must
// then equal a bypassed one: the input 32 samples late, whatever the block sizes and however
// often the host switches bypass.
TEST_P(TimeAlignment, FadedOutAndBypassedBlocksBothGiveTheInput32SamplesLate)
{
    const auto& settings = StressSettings::get();
    SCOPED_TRACE(settings.replayHint());
    RandomHost random(settings.seed);
    auto processor = createPlugin();
    processor->getParameters()[7]->setValueNotifyingHost(0.0f); // "Pow" is last in host order
    ASSERT_EQ(processor->getParameters()[7]->getName(16), "Pow");
    ASSERT_TRUE(prepareLikeHost(*processor, config()));

    DelayedInput delayed;
    delayed.reset(GetParam().channels);
    juce::AudioBuffer<double> block(GetParam().channels, 512), expected(GetParam().channels, 512);
    juce::AudioBuffer<float> floatBlock(GetParam().channels, 512);

    // The level's glide has a 50 ms time constant: after 1.5 s it is below 1e-13.
    const int fadeSamples = static_cast<int>(GetParam().sampleRate * 1.5);
    const int checkedSamples = static_cast<int>(GetParam().sampleRate * 0.25);
    bool bypassed = false;
    for (int played = 0; played < fadeSamples + checkedSamples;)
    {
        const int n = played < fadeSamples ? 512 : std::max(1, random.blockSize(512));
        if (played >= fadeSamples && random.chance(0.3))
            bypassed = !bypassed;
        block.setSize(GetParam().channels, n, false, false, true);
        expected.setSize(GetParam().channels, n, false, false, true);
        fillSignal(block, n, SignalKind::Noise, random);
        if (!GetParam().doublePrecision) // the float path sees float input
        {
            floatBlock.makeCopyOf(block, true);
            block.makeCopyOf(floatBlock, true);
        }
        delayed.advance(block, expected, n);
        if (GetParam().doublePrecision)
            runBlock(*processor, block, bypassed);
        else
        {
            runBlock(*processor, floatBlock, bypassed);
            block.makeCopyOf(floatBlock, true);
        }

        if (played >= fadeSamples)
            for (int channel = 0; channel < GetParam().channels; ++channel)
                for (int i = 0; i < n; ++i)
                {
                    const double error =
                        std::abs(block.getSample(channel, i) - expected.getSample(channel, i));
                    ASSERT_LE(error, bypassed ? 0.0 : 1.0e-6)
                        << (bypassed ? "bypassed" : "processed") << " block at sample "
                        << played + i << ", channel " << channel;
                }
        played += n;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, TimeAlignment,
                         ::testing::Values(TimingCase{44100.0, 2, false},
                                           TimingCase{48000.0, 1, true},
                                           TimingCase{96000.0, 2, true},
                                           TimingCase{192000.0, 1, false},
                                           TimingCase{384000.0, 2, false}),
                         [](const auto& info) { return describe(info.param); });

// The host reopens a project: it prepares at another rate first, then at the project's rate,
// so the first block resends every parameter, and prepares once more, which clears the signal
// and ends every glide and cross-fade. Both instances then hold exactly the values of their
// parameters in their engines. (Without the resend, a value within 0.0001 of an engine's
// previous one stays held back by design, and two instances could differ by that much.)
void reopen(juce::AudioProcessor& processor, const AudioConfig& config)
{
    AudioConfig other = config;
    other.sampleRate = config.sampleRate == 48000.0 ? 44100.0 : 48000.0;
    ASSERT_TRUE(prepareLikeHost(processor, other));
    ASSERT_TRUE(prepareLikeHost(processor, config));
    juce::AudioBuffer<float> floats(config.channels, 1);
    juce::AudioBuffer<double> doubles(config.channels, 1);
    floats.clear();
    doubles.clear();
    if (config.doublePrecision)
        runBlock(processor, doubles, false);
    else
        runBlock(processor, floats, false);
    ASSERT_TRUE(prepareLikeHost(processor, config));
}

template <typename Sample>
void expectIdenticalOutput(juce::AudioProcessor& original, juce::AudioProcessor& copy,
                           const AudioConfig& config, RandomHost& random)
{
    juce::AudioBuffer<Sample> a(config.channels, config.maxBlockSize),
        b(config.channels, config.maxBlockSize);
    const auto total = static_cast<int>(config.sampleRate * 0.2);
    for (int played = 0; played < total;)
    {
        const int n = std::max(1, random.blockSize(config.maxBlockSize));
        a.setSize(config.channels, n, false, false, true);
        fillSignal(a, n, random.chance(0.5) ? SignalKind::Noise : SignalKind::Sine, random);
        b.makeCopyOf(a, true);
        runBlock(original, a, false);
        runBlock(copy, b, false);
        for (int channel = 0; channel < config.channels; ++channel)
            ASSERT_EQ(std::memcmp(a.getReadPointer(channel), b.getReadPointer(channel),
                                  sizeof(Sample) * static_cast<size_t>(n)),
                      0)
                << "outputs differ in the block starting at sample " << played << ", channel "
                << channel;
        played += n;
    }
}

TEST(HostSimulation, StateRestoredInAnotherInstanceGivesBitIdenticalOutput)
{
    const auto& settings = StressSettings::get();
    SCOPED_TRACE(settings.replayHint());
    RandomHost random(settings.seed ^ 0x5eed);
    const int rounds = settings.scaled(24);
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        auto original = createPlugin();
        HostSession session(*original, random);
        ASSERT_EQ(session.prepare(random.audioConfig()), "");
        for (int block = 0; block < 20; ++block)
        {
            automateParameters(*original, random, 0.5, HostValues::Sloppy);
            if (random.chance(0.1))
                original->setCurrentProgram(random.integer(0, original->getNumPrograms() - 1));
            ASSERT_EQ(session.playBlock(random.chance(0.1)), "");
        }

        auto copy = createPlugin();
        restore(*copy, save(*original));
        for (int i = 0; i < original->getParameters().size(); ++i)
            ASSERT_EQ(original->getParameters()[i]->getValue(),
                      copy->getParameters()[i]->getValue())
                << original->getParameters()[i]->getName(16).toStdString();

        AudioConfig config = random.audioConfig();
        config.maxBlockSize = std::max(config.maxBlockSize, 64); // keeps the round short
        reopen(*original, config);
        reopen(*copy, config);
        if (config.doublePrecision)
            expectIdenticalOutput<double>(*original, *copy, config, random);
        else
            expectIdenticalOutput<float>(*original, *copy, config, random);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace Reliability
