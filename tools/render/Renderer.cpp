/*
 * Plays an AudioInput through the processor in blocks of setup.blockSize, converting each block
 * from the file's float samples to the chosen precision and back, metering input and output, and
 * handing the kept output to the sink. run picks double or float processing from
 * setup.doublePrecision and runWith does the work. Unless the latency is kept, runWith feeds
 * latency extra zero samples past the input's end and skips the first latency output samples, so
 * the sink receives exactly lengthInSamples samples.
 */
#include "Renderer.h"

#include "TarvelProcessor.h"

#include <algorithm>

namespace QBK::Render
{

namespace
{
// Copies numSamples per channel, starting at sourceStart in source, to the start of target,
// converting the sample type; it walks target's channels, so source needs at least as many.
template <typename Target, typename Source>
void copySamples(juce::AudioBuffer<Target>& target, const juce::AudioBuffer<Source>& source,
                 int sourceStart, int numSamples)
{
    for (int c = 0; c < target.getNumChannels(); ++c)
    {
        const Source* from = source.getReadPointer(c, sourceStart);
        std::transform(from, from + numSamples, target.getWritePointer(c),
                       [](Source x) { return static_cast<Target>(x); });
    }
}
} // namespace

Renderer::Renderer(TarvelProcessor& processorToUse, const ProcessingSetup& processingSetup,
                   bool keepLatencyAsIs)
    : processor(processorToUse), setup(processingSetup), keepLatency(keepLatencyAsIs)
{
}

bool Renderer::run(AudioInput& input, const Sink& sink, const Progress& progress,
                   const std::atomic<bool>& stopRequested)
{
    if (setup.doublePrecision)
        return runWith<double>(input, sink, progress, stopRequested);
    return runWith<float>(input, sink, progress, stopRequested);
}

template <typename Sample>
bool Renderer::runWith(AudioInput& input, const Sink& sink, const Progress& progress,
                       const std::atomic<bool>& stopRequested)
{
    const int channels = input.numChannels();
    const int blockSize = setup.blockSize;
    const juce::int64 length = input.lengthInSamples();
    const juce::int64 latency = keepLatency ? 0 : processor.getLatencySamples();

    juce::AudioBuffer<float> fromFile(channels, blockSize);
    juce::AudioBuffer<Sample> processing(channels, blockSize);
    juce::AudioBuffer<float> toFile(channels, blockSize);
    juce::MidiBuffer midi;

    juce::int64 fed = 0;
    juce::int64 written = 0;
    while (written < length)
    {
        if (stopRequested.load())
            return false;

        // Example with length 1000, latency 100 and block 512: blocks of 512, 512 and 76 are fed.
        // The first drops 100 and keeps 412, the second keeps 512, and the third, all padding
        // zeros, keeps 76, for 1000 written.
        const int blockLength =
            static_cast<int>(std::min<juce::int64>(blockSize, length + latency - fed));
        const int fromInput =
            static_cast<int>(std::clamp<juce::int64>(length - fed, 0, blockLength));
        // Clearing first leaves zeros past fromInput, and those zeros become the padding after the
        // input ends.
        fromFile.clear();
        if (fromInput > 0)
            input.read(fromFile, fed, fromInput);
        inputMeter.add(fromFile, fromInput);

        copySamples(processing, fromFile, 0, blockLength);
        // Wraps processing's channels at blockLength samples, so a short last block is processed
        // at its true length without reallocating.
        juce::AudioBuffer<Sample> block(processing.getArrayOfWritePointers(), channels,
                                        blockLength);
        processor.processBlock(block, midi);

        // While the latency is being compensated the block's first samples are the processor's
        // warm-up, not the input's.
        const int dropped =
            static_cast<int>(std::clamp<juce::int64>(latency - fed, 0, blockLength));
        const int kept =
            static_cast<int>(std::min<juce::int64>(blockLength - dropped, length - written));
        if (kept > 0)
        {
            copySamples(toFile, processing, dropped, kept);
            outputMeter.add(toFile, kept);
            sink(toFile, kept);
        }
        fed += blockLength;
        written += kept;
        progress(written, length);
    }
    return true;
}

} // namespace QBK::Render
