/*
 * Plays random blocks through one processor and checks each one. prepare records the config,
 * resets the block count and the delayed copy, prepares the processor and checks its latency.
 * playBlock then picks the float or double buffers that match the prepared precision. play draws a
 * block size and a signal, works out the expected delayed input, runs the block, and returns a
 * message describing the first failed check, or an empty string. The buffers are allocated once at
 * 2 × 8192 and are only resized after that.
 */
#include "HostSession.h"

namespace Reliability
{

namespace
{
// setSize is called with avoidReallocating, so blocks within two channels and this many samples
// reuse the constructor's memory.
constexpr int largestBlock = 8192;
// This has to equal DelayedInput::delay, because bypassed output is compared with the input
// delayed by that much.
constexpr int reportedLatency = 32;

const char* kindName(SignalKind kind)
{
    // The names follow SignalKind's order and are indexed by its value.
    static const char* const names[] = {"silence", "noise", "sine",    "impulses",
                                        "DC",      "hot",   "extreme", "denormal"};
    return names[static_cast<int>(kind)];
}
} // namespace

HostSession::HostSession(juce::AudioProcessor& processorToPlay, RandomHost& randomHost)
    : processor(processorToPlay), random(randomHost), floatBlock(2, largestBlock),
      floatExpected(2, largestBlock), doubleBlock(2, largestBlock), doubleExpected(2, largestBlock)
{
}

std::string HostSession::prepare(const AudioConfig& config)
{
    // The config and the delayed copy are reset before preparing, so they are already current even
    // when preparation fails.
    current = config;
    blocksSincePreparation = 0;
    delayedInput.reset(config.channels);
    if (!prepareLikeHost(processor, config))
        return "the processor refused " + std::to_string(config.channels) + " channel(s)";
    // The latency is read after preparation, so it is the value for the new rate, and the message
    // names that rate.
    if (processor.getLatencySamples() != reportedLatency)
        return "latency " + std::to_string(processor.getLatencySamples()) + " after preparing at " +
               std::to_string(config.sampleRate) + " Hz";
    // An empty string means every check passed; callers compare the result with "".
    return {};
}

std::string HostSession::playBlock(bool bypassed)
{
    if (current.doublePrecision)
        return play(doubleBlock, doubleExpected, bypassed);
    return play(floatBlock, floatExpected, bypassed);
}

template <typename Sample>
std::string HostSession::play(juce::AudioBuffer<Sample>& block, juce::AudioBuffer<Sample>& expected,
                              bool bypassed)
{
    const int numSamples = random.blockSize(current.maxBlockSize);
    const SignalKind kind = random.signalKind();
    block.setSize(current.channels, numSamples, false, false, true);
    expected.setSize(current.channels, numSamples, false, false, true);
    fillSignal(block, numSamples, kind, random);
    // The expected output is taken before runBlock, because processing replaces the block's input
    // with its output in place.
    delayedInput.advance(block, expected, numSamples);

    runBlock(processor, block, bypassed);
    // The count goes up before the checks run, so messages number blocks from 1 after each
    // preparation.
    ++blocksSincePreparation;

    if (!allFinite(block, numSamples))
        return "output not finite: " + describeBlock(numSamples, kind, bypassed);
    // Only bypassed blocks are compared, and exactly, sample by sample; processed blocks are
    // checked only for finite output and parameter ranges.
    if (bypassed)
        for (int channel = 0; channel < current.channels; ++channel)
            for (int n = 0; n < numSamples; ++n)
                if (block.getSample(channel, n) != expected.getSample(channel, n))
                    return "bypassed output is not the input 32 samples late at channel " +
                           std::to_string(channel) + ", sample " + std::to_string(n) + ": " +
                           describeBlock(numSamples, kind, bypassed);
    if (auto problem = parameterRangeProblem(processor); !problem.empty())
        return problem + " after " + describeBlock(numSamples, kind, bypassed);
    return {};
}

std::string HostSession::describeBlock(int numSamples, SignalKind kind, bool bypassed) const
{
    // A message reads like "block 3 after preparing at 48000.000000 Hz, max block 512, 2
    // channel(s), float; 17 samples of sine, processed".
    return "block " + std::to_string(blocksSincePreparation) + " after preparing at " +
           std::to_string(current.sampleRate) + " Hz, max block " +
           std::to_string(current.maxBlockSize) + ", " + std::to_string(current.channels) +
           " channel(s), " + (current.doublePrecision ? "double" : "float") + "; " +
           std::to_string(numSamples) + " samples of " + kindName(kind) +
           (bypassed ? ", bypassed" : ", processed");
}

} // namespace Reliability
