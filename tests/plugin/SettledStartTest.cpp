// A DAW sets a fresh instance's controls, prepares it and plays from the first sample, or
// prepares it again before a bounce at another block size or rate. Either way the opening must
// sound as a render long settled on the same controls does.
#include "EngineFixture.h"
#include "ProcessorFixture.h"

#include <cfloat>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace TestProcessor;

namespace
{

// LowBoost 8, MidCut 5, HiBoost 9, LowFreq "300 CPS", Pow +4 dB.
void setControls(QBK::TarvelProcessor& processor)
{
    const std::vector<std::pair<const char*, float>> controls{
        {"LowBoost", 0.8f}, {"MidCut", 0.5f}, {"HiBoost", 0.9f}, {"LowFreq", 0.25f}, {"Pow", 0.7f}};
    for (const auto& [id, normalised] : controls)
        parameter(processor, id).setValueNotifyingHost(normalised);
}

juce::AudioBuffer<float> loudSignal(double rate, int length)
{
    const auto tone = TestSignals::sine(110.0, 0.9, rate, length);
    const auto noise = TestSignals::noise(length, 23, 0.9);
    juce::AudioBuffer<float> signal(2, length);
    for (int n = 0; n < length; ++n)
    {
        signal.setSample(0, n, static_cast<float>(tone[static_cast<size_t>(n)]));
        signal.setSample(1, n, static_cast<float>(noise[static_cast<size_t>(n)]));
    }
    return signal;
}

void play(QBK::TarvelProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block(signal.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock(block, midi);
    }
}

// The slow way to a steady state: two seconds of silence on the controls, then a preparation
// with unchanged settings, which clears the signal state and keeps every value where it is.
juce::AudioBuffer<float> longSettledRender(const juce::AudioBuffer<float>& input, double rate,
                                           int blockSize)
{
    auto processor = create();
    processor->prepareToPlay(rate, blockSize);
    setControls(*processor);
    juce::AudioBuffer<float> silence(2, static_cast<int>(2.0 * rate));
    silence.clear();
    play(*processor, silence, blockSize);
    processor->prepareToPlay(rate, blockSize);

    juce::AudioBuffer<float> output(input);
    play(*processor, output, blockSize);
    return output;
}

float maxAbsDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
            largest = std::max(largest, std::abs(a.getSample(c, n) - b.getSample(c, n)));
    return largest;
}

struct Preparation
{
    double rate;
    int blockSize;
};

struct Case
{
    std::string name;
    std::vector<Preparation> earlier; // each played for a while before the final one
    Preparation final;
};

} // namespace

TEST(SettledStart, FirstSampleAfterAnyPreparationEqualsALongSettledRender)
{
    const double roundedRate = 48000.0 * (1.0 + DBL_EPSILON);
    const std::vector<Case> cases{
        {"fresh instance", {}, {48000.0, 512}},
        {"new block size", {{48000.0, 512}}, {48000.0, 64}},
        {"new sample rate", {{44100.0, 256}}, {96000.0, 256}},
        {"rate and block size", {{96000.0, 128}, {44100.0, 512}}, {48000.0, 480}},
        {"rate within rounding", {{48000.0, 512}}, {roundedRate, 512}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto processor = create();
        setControls(*processor);
        for (const Preparation& p : c.earlier)
        {
            processor->prepareToPlay(p.rate, p.blockSize);
            auto earlier = loudSignal(p.rate, static_cast<int>(0.3 * p.rate));
            play(*processor, earlier, p.blockSize);
        }
        processor->prepareToPlay(c.final.rate, c.final.blockSize);
        const auto input = loudSignal(c.final.rate, static_cast<int>(0.2 * c.final.rate));
        juce::AudioBuffer<float> played(input);
        play(*processor, played, c.final.blockSize);

        const auto expected = longSettledRender(input, c.final.rate, c.final.blockSize);
        // Equal but for rounding (the rate within rounding keeps the earlier rate's filters).
        EXPECT_LE(maxAbsDifference(played, expected), 1e-6f);
    }
}

// The controls are audible in the first block: it differs from an instance at its defaults.
TEST(SettledStart, TheControlsAreHeardInTheFirstBlock)
{
    auto set = create(), plain = create();
    setControls(*set);
    const auto input = loudSignal(48000.0, 512);
    juce::AudioBuffer<float> withControls(input), atDefaults(input);
    for (auto* p : {set.get(), plain.get()})
        p->prepareToPlay(48000.0, 512);
    play(*set, withControls, 512);
    play(*plain, atDefaults, 512);
    EXPECT_GT(maxAbsDifference(withControls, atDefaults), 0.1f);
}
