#pragma once

#include "EngineDriver.h"
#include "ParameterExchange.h"
#include "TarvelDsp.h"

#include <clap/events.h>
#include <clap/process.h>

namespace QBK::TarvelClap
{

// What a CLAP host's audio calls reach: Tarvel's engine, driven through the engine driver from
// the plain values the host's events and the editor set. A parameter event takes effect at its
// sample: the block is processed in parts split at each event. No JUCE, no locks, no allocation
// outside activate().
class AudioSide
{
public:
    AudioSide(int numChannels, ParameterExchange& exchange);

    // Main thread, the plug-in inactive.
    void activate(double sampleRate, uint32_t maximumFrames);
    int latency() const { return driver.latency(); }
    int numChannels() const { return channels; }

    // Audio thread (or the main thread while inactive, for flush).
    void reset() { driver.reset(); }
    clap_process_status process(const clap_process_t& process);
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

    // Whether the host set a value since the last call: its editor has something to show.
    bool takeHostChangedFlag() { return hostChanged.exchange(false); }

private:
    void takeMainChanges();
    void applyEvent(const clap_event_header_t& header);
    void sendEditorEvents(const clap_output_events_t* out);
    void processPart(const clap_process_t& process, uint32_t offset, uint32_t length);
    template <typename Sample>
    void runPart(Sample* const* inputs, Sample* const* outputs, uint32_t offset, uint32_t length);
    float rawValueAt(int productIndex) const;
    bool bypassed() const { return plainValues[bypassIndex] >= 0.5; }

    TarvelDsp engine;
    DSP::EngineDriver driver{engine};
    ParameterExchange& exchange;
    const int channels;
    uint32_t preparedFrames = 0;
    // The values the engine plays, by CLAP index; only this side writes them.
    double plainValues[numParameters] = {};
    std::atomic<bool> hostChanged{false};
};

} // namespace QBK::TarvelClap
