#pragma once

#include "Lv2Ports.h"

#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace QBK::TarvelLv2
{

// One plug-in instance as an LV2 host sees it. The ports drive Tarvel's processor through its
// plug-in interface, as any host drives it: parameter values, processing (or the processor's own
// latency-matched bypass) and preparation.
class Instance
{
public:
    // Null when the processor cannot take this many channels.
    static std::unique_ptr<Instance> create(double sampleRate, int numChannels);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t numSamples);

    // The processor prepares for chunks of this many samples; longer runs are split.
    static constexpr int chunkSize = 1024;

private:
    Instance(std::unique_ptr<juce::AudioProcessor> processor, double sampleRate, int numChannels);

    void takeParameterPorts();
    void processChunk(uint32_t offset, int numSamples, bool bypassed);

    std::unique_ptr<juce::AudioProcessor> processor;
    const double sampleRate;
    const int numChannels;
    juce::AudioProcessorParameter* parameters[numParameterPorts] = {};
    float lastSentPortValues[numParameterPorts] = {};
    const float* parameterPorts[numParameterPorts] = {};
    const float* enablePortValue = nullptr;
    float* latencyPortValue = nullptr;
    const float* inputs[2] = {};
    float* outputs[2] = {};
    juce::AudioBuffer<float> chunk;     // in and out may share memory: the chunk is processed apart
    juce::AudioBuffer<float> chunkView; // the chunk's first samples, as long as the host's run
    juce::MidiBuffer noMidi;
};

} // namespace QBK::TarvelLv2
