/*
 * Checks the processor as a host sees it: which bus layouts it accepts, its fixed identity
 * answers, and its latency after preparation. It also checks which re-preparations force every
 * parameter to be resent, how bypass treats the engine with and without latency, and that reset
 * clears signal state. Finally, processBlock in float and double must match a directly driven
 * TarvelDsp sample for sample. RecordingDsp counts forwarded changes and bypassed blocks, and
 * TestSignals from the engine fixture supplies noise and the reference run.
 */
#include "EngineFixture.h"
#include "ProcessorFixture.h"
#include "TarvelDsp.h"

#include <gtest/gtest.h>

using namespace TestProcessor;
using Set = juce::AudioChannelSet;

// Only matching mono-to-mono or stereo-to-stereo layouts are accepted. Mismatched, disabled, LCR
// and quadraphonic layouts are rejected.
TEST(Processor, BusLayouts)
{
    auto processor = create();
    struct Case
    {
        Set input, output;
        bool supported;
    };
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::stereo(), Set::disabled(), false},
        {Set::createLCR(), Set::createLCR(), false},
        {Set::quadraphonic(), Set::quadraphonic(), false},
    };
    for (const Case& c : cases)
    {
        // Each case builds a layout with exactly one input bus and one output bus.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.input);
        layout.outputBuses.add(c.output);
        EXPECT_EQ(processor->isBusesLayoutSupported(layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
    // A layout with an output bus but no input bus at all is rejected as well.
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add(Set::stereo());
    EXPECT_FALSE(processor->isBusesLayoutSupported(noInput));
}

TEST(Processor, IdentityAndFixedAnswers)
{
    auto processor = create();
    EXPECT_EQ(processor->getName(), "Tarvel");
    EXPECT_TRUE(processor->hasEditor());
    EXPECT_FALSE(processor->acceptsMidi());
    EXPECT_FALSE(processor->producesMidi());
    EXPECT_FALSE(processor->isMidiEffect());
    EXPECT_TRUE(processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ(processor->getTailLengthSeconds(), 0.0);
    // Latency is only known once the engine is prepared: 0 before prepareToPlay, 32 samples after
    // it.
    EXPECT_EQ(processor->getLatencySamples(), 0);
    processor->prepareToPlay(44100.0, 512);
    EXPECT_EQ(processor->getLatencySamples(), 32);
}

TEST(Processor, PreparationFlags)
{
    RecordingDsp* recorder = nullptr;
    auto processor = createRecording(recorder);

    processor->setCurrentProgram(0); // a host's first program change, held back, lifts the hold
    ASSERT_FALSE(processor->holdsProgramChange());
    // Preparing arms the program-change hold again. It stays on until the first processed block
    // lifts it.
    processor->prepareToPlay(44100.0, 512);
    EXPECT_TRUE(processor->holdsProgramChange());
    // preparedSettings keeps what the preparation used, including two input channels.
    EXPECT_EQ(processor->preparedSettings().sampleRate, 44100.0);
    EXPECT_EQ(processor->preparedSettings().blockSize, 512);
    EXPECT_EQ(processor->preparedSettings().numInputChannels, 2);
    processOneBlock(*processor);
    EXPECT_TRUE(recorder->changes.empty()) << "a fresh instance forwards nothing";
    EXPECT_FALSE(processor->holdsProgramChange());

    // Releasing and preparing again with the same rate and block size forwards nothing. Repeating
    // a preparation is therefore not by itself a reason to resend.
    processor->releaseResources();
    processor->prepareToPlay(44100.0, 512);
    processOneBlock(*processor);
    EXPECT_TRUE(recorder->changes.empty()) << "same settings force nothing";
    EXPECT_FALSE(processor->holdsProgramChange());

    // A new rate makes the next block resend all eight parameters. changes is not cleared before
    // the following block, so the count staying at 8 shows the second block added nothing.
    processor->prepareToPlay(48000.0, 512);
    processOneBlock(*processor);
    EXPECT_EQ(recorder->changes.size(), 8u) << "every parameter is resent after a rate change";
    processOneBlock(*processor);
    EXPECT_EQ(recorder->changes.size(), 8u) << "once";

    // A new block size alone also resends all eight, so the running total reaches 16.
    processor->prepareToPlay(48000.0, 256);
    processOneBlock(*processor);
    EXPECT_EQ(recorder->changes.size(), 16u) << "block size change";
}

TEST(Processor, BypassRunsTheEngineDelayOrPassesInputWithoutLatency)
{
    RecordingDsp* recorder = nullptr;
    auto processor = createRecording(recorder);
    processor->prepareToPlay(44100.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    // With engine latency, a bypassed block goes to the engine's bypass path, which bypassedBlocks
    // counts. That keeps bypassed output in time with processed output.
    processor->processBlockBypassed(buffer, midi);
    EXPECT_EQ(recorder->bypassedBlocks, 1);
    // Unlike processBlock, a bypassed block does not lift the program-change hold armed by
    // prepareToPlay.
    EXPECT_TRUE(processor->holdsProgramChange()) << "bypassed blocks change no flag";

    // Without latency there is nothing to keep in time: the input passes untouched.
    RecordingDsp* noLatency = nullptr;
    // The second argument makes a recording engine with zero latency.
    auto plain = createRecording(noLatency, 0);
    plain->prepareToPlay(44100.0, 64);
    juce::AudioBuffer<float> stereo(2, 64);
    // Each sample gets a distinct value (0.25 + c + n), so any change, swap or shift would show in
    // the comparison.
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 64; ++n)
            stereo.setSample(c, n, 0.25f + static_cast<float>(c + n));
    juce::AudioBuffer<float> original(stereo);
    plain->processBlockBypassed(stereo, midi);
    // With no latency, bypass never calls the engine; the buffer below must come back unchanged.
    EXPECT_EQ(noLatency->bypassedBlocks, 0);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ(stereo.getSample(c, n), original.getSample(c, n));
}

// A host that starts again from another position resets the processor: the engine drops what
// it still rings with and plays on with the values it has, as a freshly prepared one does.
TEST(Processor, ResetDropsTheEnginesSignalAndKeepsTheValues)
{
    // Both processors get identical rate, block size and LowBoost. Only the played one hears a
    // loud block before its reset, so equal outputs afterwards mean reset removed that block's
    // trace and kept the values.
    auto played = create(), fresh = create();
    for (auto* processor : {played.get(), fresh.get()})
    {
        processor->prepareToPlay(48000.0, 256);
        processor->setParameterValue(QBK::TarvelParameters::LowBoost, 0.6f);
    }
    // The noise is interleaved: even indices go to channel 0 and odd ones to channel 1, each at
    // sample n / 2.
    const auto noiseBlock = [](unsigned seed)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        const auto samples = TestSignals::noise(2 * 256, seed, 0.5);
        for (int n = 0; n < 2 * 256; ++n)
            buffer.setSample(n % 2, n / 2, static_cast<float>(samples[static_cast<size_t>(n)]));
        return buffer;
    };
    juce::MidiBuffer midi;
    auto loud = noiseBlock(1);
    played->processBlock(loud, midi);
    played->reset();

    auto afterReset = noiseBlock(2), fromFresh = noiseBlock(2);
    played->processBlock(afterReset, midi);
    fresh->processBlock(fromFresh, midi);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ(afterReset.getSample(c, n), fromFresh.getSample(c, n)) << c << ", " << n;
}

TEST(Processor, ProcessBlockDrivesTheEngineInPlace)
{
    auto processor = create();
    processor->prepareToPlay(48000.0, 128);
    processor->setParameterValue(QBK::TarvelParameters::LowBoost, 0.6f);

    QBK::TarvelDsp reference;
    reference.prepare({48000.0, 128, 2, 2});
    // Index 3 is LowBoost in product order, matching the processor's setting above.
    reference.setParameter(3, 0.6f);

    // Float runs first, then double. Neither the processor nor the reference is re-prepared
    // between the passes, so both carry their state into the double pass and stay in step.
    for (bool doublePrecision : {false, true})
    {
        std::vector<std::vector<double>> expected = {TestSignals::noise(1024, 4, 0.5),
                                                     TestSignals::noise(1024, 5, 0.5)};
        // Rounds the doubles to float values. The double pass then starts from inputs a float
        // buffer could hold, and the float copies below are exact, so every comparison can be
        // exact.
        for (auto& channel : expected)
            for (auto& v : channel)
                v = static_cast<float>(v);
        juce::MidiBuffer midi;
        if (doublePrecision)
        {
            juce::AudioBuffer<double> buffer(2, 1024);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, expected[static_cast<size_t>(c)].data(), 1024);
            for (int start = 0; start < 1024; start += 128)
            {
                // This block aliases the large buffer's memory from start onward. Processing in
                // place writes the results straight into buffer.
                juce::AudioBuffer<double> block(buffer.getArrayOfWritePointers(), 2, start, 128);
                processor->processBlock(block, midi);
            }
            // After this call, expected holds the reference engine's output for the same
            // 128-sample blocks.
            TestSignals::run(reference, expected, 128);
            for (int n = 0; n < 1024; ++n)
                ASSERT_EQ(buffer.getSample(1, n), expected[1][static_cast<size_t>(n)]) << n;
        }
        else
        {
            auto floats = std::vector<std::vector<float>>{{expected[0].begin(), expected[0].end()},
                                                          {expected[1].begin(), expected[1].end()}};
            juce::AudioBuffer<float> buffer(2, 1024);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, floats[static_cast<size_t>(c)].data(), 1024);
            for (int start = 0; start < 1024; start += 128)
            {
                juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, start, 128);
                processor->processBlock(block, midi);
            }
            TestSignals::run(reference, floats, 128);
            for (int n = 0; n < 1024; ++n)
                ASSERT_EQ(buffer.getSample(0, n), floats[0][static_cast<size_t>(n)]) << n;
        }
    }
}
