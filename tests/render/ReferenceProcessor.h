#pragma once

// The plug-in's processor driven directly by the test, as a host would drive it, to compare
// the renderer's files with.
#include "TarvelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace RenderTest
{

using Settings = std::function<void(QBK::TarvelProcessor&)>;

inline void setText(QBK::TarvelProcessor& processor, const juce::String& id,
                    const juce::String& text)
{
    auto* parameter = processor.findParameter(id);
    parameter->setValueNotifyingHost(parameter->getValueForText(text));
}

inline void setPreset(QBK::TarvelProcessor& processor, int index)
{
    const auto& preset = processor.factoryPreset(index);
    for (int i = 0; i < preset.numValues; ++i)
        processor.parameterAt(i)->setValueNotifyingHost(preset.values[i]);
}

template <typename Sample>
void processInBlocks(QBK::TarvelProcessor& processor, juce::AudioBuffer<Sample>& signal,
                     int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<Sample> block(signal.getArrayOfWritePointers(), signal.getNumChannels(),
                                        start, length);
        processor.processBlock(block, midi);
    }
}

// The settings reach a steady state the slow way: the processor runs on two seconds of silence
// after they are set (forty time constants of the engine's glides, forty cross-fade lengths),
// then the input follows with the latency's worth of zeros, and the output is shifted back by
// the latency.
template <typename Sample>
juce::AudioBuffer<float> referenceRender(const juce::AudioBuffer<float>& input, double sampleRate,
                                         int blockSize, const Settings& settings)
{
    const int channels = input.getNumChannels();
    auto processor = QBK::TarvelProcessor::create();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(channels));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(channels));
    processor->setBusesLayout(layout);
    processor->setProcessingPrecision(std::is_same_v<Sample, double>
                                          ? juce::AudioProcessor::doublePrecision
                                          : juce::AudioProcessor::singlePrecision);
    processor->prepareToPlay(sampleRate, blockSize);
    settings(*processor);

    juce::AudioBuffer<Sample> silence(channels, static_cast<int>(2.0 * sampleRate));
    silence.clear();
    processInBlocks(*processor, silence, blockSize);

    const int latency = processor->getLatencySamples();
    juce::AudioBuffer<Sample> signal(channels, input.getNumSamples() + latency);
    signal.clear();
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < input.getNumSamples(); ++n)
            signal.setSample(c, n, static_cast<Sample>(input.getSample(c, n)));
    processInBlocks(*processor, signal, blockSize);

    juce::AudioBuffer<float> output(channels, input.getNumSamples());
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < input.getNumSamples(); ++n)
            output.setSample(c, n, static_cast<float>(signal.getSample(c, n + latency)));
    return output;
}

} // namespace RenderTest
