#pragma once

#include "AudioSettings.h"
#include "BaseDsp.h"

#include <atomic>
#include <cmath>

namespace QBK::DSP
{

// What every plug-in format does between the host and an engine, written once: preparation,
// the per-block flow of parameter values and the choice between processing and the
// latency-matched bypass. A format hands it raw values (what BaseDsp::setParameter takes) by the
// product's parameter index; it forwards a value only when it moved by at least changeThreshold
// since it was last sent, and every value after a preparation that changed the settings. No
// JUCE: the formats we write on a C API use it as the JUCE processor does.
class EngineDriver
{
public:
    static constexpr int maxParameters = 64;
    // Smallest change of a raw value that is forwarded to the engine.
    static constexpr float changeThreshold = 0.0001f;

    explicit EngineDriver(BaseDsp& engineToDrive) : engine(engineToDrive) {}

    // Before the first block: the parameter at `index` exists and the engine starts at `raw`.
    void addParameter(int index, float raw);
    int parameterCount() const { return numParameters; }

    // Never while a block runs. The first preparation starts from the engine's own values; a
    // later one that changes the settings makes the next block send every value again.
    void prepare(const AudioSettings& settings);
    // The host starts again from another position: the engine drops its signal state.
    void reset() { engine.reset(); }
    int latency() const { return engine.latency(); }
    bool resendsAllParameters() const { return resendAll.load(); }

    // One block (or a part of one). Unless bypassed, the engine first hears every value that
    // moved: `rawValueAt(index)` gives the current raw value of each parameter. A bypassed block
    // is the input delayed by the latency, and sends nothing.
    template <typename Sample, typename RawValueAt>
    void run(int numSamples, const Sample* const* inputs, Sample* const* outputs, bool bypassed,
             RawValueAt&& rawValueAt)
    {
        if (bypassed)
        {
            engine.processBypassed(numSamples, inputs, outputs);
            return;
        }
        sendMovedValues(rawValueAt);
        engine.process(numSamples, inputs, outputs);
    }

private:
    template <typename RawValueAt> void sendMovedValues(RawValueAt& rawValueAt)
    {
        const bool all = resendAll.exchange(false);
        for (int index = 0; index < numParameters; ++index)
            send(index, rawValueAt(index), all);
    }
    void send(int index, float raw, bool evenIfUnmoved)
    {
        // A difference that is not a number never counts as a change.
        if (evenIfUnmoved || std::fabs(lastSent[index] - raw) >= changeThreshold)
        {
            lastSent[index] = raw;
            engine.setParameter(index, raw);
        }
    }

    BaseDsp& engine;
    float lastSent[maxParameters] = {};
    int numParameters = 0;
    bool prepared = false;
    AudioSettings settings;
    // Set by a preparation on the host's main thread, taken by the next block.
    std::atomic<bool> resendAll{false};
};

} // namespace QBK::DSP
