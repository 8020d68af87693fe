/*
 * Provides the shared input and the hostless reference for the host tests. makeTestSignal builds a
 * repeatable stereo signal. processWithEngine drives the engine directly, block by block, in
 * place. The engine is prepared, given its parameters, run on two seconds of silence and prepared
 * again before the input goes through. slice copies a range of samples out of a buffer.
 */
#include "TestSignal.h"

#include "TarvelDsp.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace HostTest
{

juce::AudioBuffer<float> makeTestSignal(int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> signal(2, numSamples);
    // The fixed seed makes the noise identical on every run and in every process that builds the
    // signal.
    std::mt19937 generator(20240613);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;

    for (int n = 0; n < numSamples; ++n)
    {
        const double t = n / sampleRate;
        // Three tones at 180, 1400 and 6200 Hz; their peaks add to at most 0.55.
        const double tones = 0.3 * std::sin(twoPi * 180.0 * t) +
                             0.15 * std::sin(twoPi * 1400.0 * t) +
                             0.1 * std::sin(twoPi * 6200.0 * t);
        signal.setSample(0, n, (float)tones);
        signal.setSample(1, n, noise(generator));
    }
    return signal;
}

namespace
{
void runEngine(QBK::TarvelDsp& engine, juce::AudioBuffer<float>& signal, int blockSize)
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block may be short. For example, 24000 samples in blocks of 512 give 46 full
        // blocks (23552 samples) and a final block of 448.
        const int length = std::min(blockSize, signal.getNumSamples() - start);
        std::vector<float*> channels;
        for (int channel = 0; channel < signal.getNumChannels(); ++channel)
            channels.push_back(signal.getWritePointer(channel, start));
        // The same pointers serve as input and output, so the engine overwrites the buffer.
        engine.process(length, channels.data(), channels.data());
    }
}
} // namespace

juce::AudioBuffer<float> processWithEngine(const juce::AudioBuffer<float>& input, double sampleRate,
                                           int blockSize,
                                           const std::vector<std::pair<int, float>>& rawValues)
{
    QBK::TarvelDsp engine;
    const int numChannels = input.getNumChannels();
    // Input and output both get the buffer's channel count.
    engine.prepare({sampleRate, blockSize, numChannels, numChannels});
    for (const auto& [index, raw] : rawValues)
        engine.setParameter(index, raw);

    // Two seconds on the values, then a preparation with the same settings, which clears the
    // signal state and keeps everything else.
    juce::AudioBuffer<float> silence(numChannels, static_cast<int>(2.0 * sampleRate));
    silence.clear();
    runEngine(engine, silence, blockSize);
    engine.prepare({sampleRate, blockSize, numChannels, numChannels});

    // Works on a copy, because runEngine overwrites in place and the caller's input must stay
    // unchanged.
    juce::AudioBuffer<float> output(input);
    runEngine(engine, output, blockSize);
    return output;
}

juce::AudioBuffer<float> slice(const juce::AudioBuffer<float>& source, int sourceStart,
                               int numSamples)
{
    // Nothing here checks the range: sourceStart + numSamples must not exceed the source's length.
    juce::AudioBuffer<float> part(source.getNumChannels(), numSamples);
    for (int channel = 0; channel < source.getNumChannels(); ++channel)
        part.copyFrom(channel, 0, source, channel, sourceStart, numSamples);
    return part;
}

} // namespace HostTest
