/*
 * Test helpers for a TarvelProcessor. `create` builds one, and `createRecording` builds one whose
 * engine is swapped for a RecordingDsp. `parameter` looks up a parameter by ID, and
 * `processOneBlock` pushes one silent block through any processor. The processor owns the
 * recorder, so the pointer that `createRecording` hands back stays usable only while that
 * processor lives.
 */
#pragma once

#include "TarvelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace TestProcessor
{

// Stands in for the engine and records what the processor sends it.
class RecordingDsp : public QBK::BaseDsp
{
public:
    // The value given here is what `latency()` reports back to the processor; the default of 32
    // matches `createRecording`'s default.
    explicit RecordingDsp(int latencySamples = 32) : latencySamples(latencySamples) {}

    // One `setParameter` call. `operator==` compares the float exactly, so tests can match the log
    // against an expected list of values.
    struct Change
    {
        int index;
        float value;
        bool operator==(const Change& other) const
        {
            return index == other.index && value == other.value;
        }
    };

    // Each override only counts or logs and leaves the buffers untouched, so a cleared buffer
    // comes back still cleared.
    void prepare(const QBK::DSP::AudioSettings&) override { ++preparations; }
    void reset() override { ++resets; }
    void setParameter(int index, float value) override { changes.push_back({index, value}); }
    void process(int, const float* const*, float* const*) override { ++processedBlocks; }
    void process(int, const double* const*, double* const*) override { ++processedBlocks; }
    void processBypassed(int, const float* const*, float* const*) override { ++bypassedBlocks; }
    void processBypassed(int, const double* const*, double* const*) override { ++bypassedBlocks; }
    int latency() const override { return latencySamples; }

    // Appended in the order of the calls and never cleared here, so a test sees every change since
    // the recorder was built.
    std::vector<Change> changes;
    int preparations = 0, resets = 0, processedBlocks = 0, bypassedBlocks = 0;

private:
    int latencySamples;
};

inline std::unique_ptr<QBK::TarvelProcessor> create()
{
    return QBK::TarvelProcessor::create();
}

// A processor whose engine is a RecordingDsp, for checking the parameter flow.
inline std::unique_ptr<QBK::TarvelProcessor> createRecording(RecordingDsp*& recorder,
                                                             int latency = 32)
{
    auto processor = create();
    auto dsp = std::make_unique<RecordingDsp>(latency);
    // The raw pointer is taken before the move; moving the `unique_ptr` does not relocate the
    // object, so the pointer stays valid while the processor holds it.
    recorder = dsp.get();
    // This replaces whatever engine `create()` installed, so calls made during `create()` itself
    // are not in the log.
    processor->dsp = std::move(dsp);
    return processor;
}

inline juce::RangedAudioParameter& parameter(QBK::TarvelProcessor& processor,
                                             const juce::String& id)
{
    // The ID must name one of the processor's parameters, because `getParameter` returns null for
    // an unknown ID and this dereferences it.
    return *processor.valueTreeState.getParameter(id);
}

inline void processOneBlock(juce::AudioProcessor& processor, int numSamples = 64, int channels = 2)
{
    juce::AudioBuffer<float> buffer(channels, numSamples);
    // The buffer is zeroed and the MIDI buffer is empty, so the block carries silence: by default
    // 64 samples on two channels.
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
}

} // namespace TestProcessor
