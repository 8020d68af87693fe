#pragma once

#include "AudioInput.h"
#include "LevelMeter.h"
#include "SettledProcessor.h"

#include <atomic>
#include <functional>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::Render
{

// Streams an input through the processor block by block, the way a host plays a file through
// the plug-in. Unless the latency is kept, the first latency samples of the processor's output
// are dropped and the input is followed by as many zeros, so the output lines up with the
// input and has its length.
class Renderer
{
public:
    using Sink = std::function<void(const juce::AudioBuffer<float>& samples, int numSamples)>;
    using Progress = std::function<void(juce::int64 samplesDone, juce::int64 samplesTotal)>;

    Renderer(TarvelProcessor& processor, const ProcessingSetup& setup, bool keepLatency);

    // Returns false when stopRequested was set before the end.
    bool run(AudioInput& input, const Sink& sink, const Progress& progress,
             const std::atomic<bool>& stopRequested);

    const LevelMeter& inputLevels() const { return inputMeter; }
    const LevelMeter& outputLevels() const { return outputMeter; }

private:
    template <typename Sample>
    bool runWith(AudioInput& input, const Sink& sink, const Progress& progress,
                 const std::atomic<bool>& stopRequested);

    TarvelProcessor& processor;
    ProcessingSetup setup;
    bool keepLatency;
    LevelMeter inputMeter;
    LevelMeter outputMeter;
};

} // namespace QBK::Render
