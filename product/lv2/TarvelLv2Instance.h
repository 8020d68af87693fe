#pragma once

#include "EngineDriver.h"
#include "Lv2Ports.h"
#include "TarvelDsp.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QBK::TarvelLv2
{

// One plug-in instance as an LV2 host sees it: the ports' plain values drive Tarvel's engine
// through the engine driver (parameter flow, processing or the latency-matched bypass,
// preparation), as the JUCE processor drives it for the other formats.
class Instance
{
public:
    // Null when the engine cannot take this many channels.
    static std::unique_ptr<Instance> create(double sampleRate, int numChannels);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t numSamples);

    // The engine prepares for chunks of this many samples; longer runs are split.
    static constexpr int chunkSize = 1024;

private:
    Instance(double sampleRate, int numChannels);

    void takeParameterPorts();
    void processChunk(uint32_t offset, int numSamples, bool bypassed);
    float rawValueAt(int productIndex) const;

    TarvelDsp engine;
    DSP::EngineDriver driver{engine};
    const double sampleRate;
    const int numChannels;
    // The plain value of each control port, by host index; an unconnected port keeps the last.
    float plainValues[numParameterPorts] = {};
    const float* parameterPorts[numParameterPorts] = {};
    const float* enablePortValue = nullptr;
    float* latencyPortValue = nullptr;
    const float* inputs[2] = {};
    float* outputs[2] = {};
    // Input and output ports may share memory: each chunk is processed in a buffer of its own.
    std::vector<float> chunk[2];
};

} // namespace QBK::TarvelLv2
