#pragma once

#include "AudioSettings.h"

#include <cstdint>

namespace QBK
{

class BaseProcessor;

// The contract between a host-facing processor and a product's sample-level engine.
// The processor owns exactly one engine and routes preparation, parameter changes and
// every audio block (processed or bypassed) through it.
class BaseDsp
{
public:
    explicit BaseDsp(BaseProcessor* owner) : processor(owner) {}
    virtual ~BaseDsp() = default;

    BaseDsp(const BaseDsp&) = delete;
    BaseDsp& operator=(const BaseDsp&) = delete;

    virtual void prepareToPlay(double newSampleRate, int newSamplesPerBlock,
                               int newNumInputChannels, int newNumOutputChannels)
    {
        sampleRate = newSampleRate;
        samplesPerBlock = newSamplesPerBlock;
        numInputChannels = newNumInputChannels;
        numOutputChannels = newNumOutputChannels;
    }
    virtual void releaseResources() {}
    virtual void parameterChanged(int /*index*/, float /*value*/) {}
    virtual void processFloat(int numSamples, const float* const* inputs,
                              float* const* outputs) = 0;
    virtual void processDouble(int numSamples, const double* const* inputs,
                               double* const* outputs) = 0;
    virtual void processBypassedFloat(int numSamples, const float* const* inputs,
                                      float* const* outputs) = 0;
    virtual void processBypassedDouble(int numSamples, const double* const* inputs,
                                       double* const* outputs) = 0;
    virtual double getMeterValue(int /*index*/) { return 0.0; }
    virtual double getHostMeterValue(int /*index*/) { return 0.0; }

    // The settings of the last preparation that changed them.
    DSP::AudioSettings audioSettings() const
    {
        return {sampleRate, samplesPerBlock, numInputChannels, numOutputChannels};
    }

    // Raised by a preparation that put the engine's parameters back to its defaults, lowered by
    // one that kept them: the processor then sends every current value again.
    bool returnedToDefaults = false;

    int32_t latency = 0;
    int32_t samplesPerBlock = 0;
    double sampleRate = 0.0;
    int32_t numInputChannels = 0;
    int32_t numOutputChannels = 0;
    BaseProcessor* processor = nullptr;
};

} // namespace QBK
