#pragma once

#include "AudioSettings.h"

namespace QBK
{

// The contract between a host-facing processor and a product's sample-level engine. The
// processor owns exactly one engine and routes preparation, parameter values and every audio
// block (processed or bypassed) through it; the engine knows nothing of the processor.
class BaseDsp
{
public:
    BaseDsp() = default;
    virtual ~BaseDsp() = default;

    BaseDsp(const BaseDsp&) = delete;
    BaseDsp& operator=(const BaseDsp&) = delete;
    BaseDsp(BaseDsp&&) = delete;
    BaseDsp& operator=(BaseDsp&&) = delete;

    // Takes the settings the host will play at and resets the signal state. Parameter values
    // survive every preparation: the engine redesigns what depends on the settings from them.
    virtual void prepare(const DSP::AudioSettings& settings) = 0;
    // Silence in every history and filter; the first block after it plays the latest
    // parameter values at once, since there is nothing to glide or fade from.
    virtual void reset() = 0;
    // A raw parameter value by the product's index.
    virtual void setParameter(int index, float value) = 0;

    // One block, in place or not; `inputs` and `outputs` hold the prepared channel counts.
    virtual void process(int numSamples, const float* const* inputs, float* const* outputs) = 0;
    virtual void process(int numSamples, const double* const* inputs, double* const* outputs) = 0;
    // One block while the host bypasses the engine: the input, delayed by the latency.
    virtual void processBypassed(int numSamples, const float* const* inputs,
                                 float* const* outputs) = 0;
    virtual void processBypassed(int numSamples, const double* const* inputs,
                                 double* const* outputs) = 0;

    // In samples at the host rate, fixed for the engine's life.
    virtual int latency() const = 0;
};

} // namespace QBK
