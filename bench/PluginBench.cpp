// The whole plug-in as a host drives it: TarvelProcessor::processBlock (parameter polling, the
// frame around the engine, the engine), white noise in, every equaliser section engaged. The
// real-time factor table covers sample rates x block sizes x mono/stereo x float/double.
#include "BenchSignals.h"
#include "HostPreparation.h"
#include "TarvelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <string>

namespace
{

using namespace QBK::TarvelParameters;

// Called after preparation; these four controls are the ones engaged in every case.
void engageAllControls(QBK::TarvelProcessor& processor)
{
    processor.setParameterValue(LowBoost, 0.6f);
    processor.setParameterValue(MidCut, 0.4f);
    processor.setParameterValue(HiBoost, 0.5f);
    processor.setParameterValue(Pow, 0.6f);
}

// One benchmark case: a fresh processor prepared as a host would, controls engaged, then one fixed
// block of noise processed per iteration.
template <typename Sample>
void pluginThroughput(benchmark::State& state, double sampleRate, int channels, int blockSize)
{
    auto processor = QBK::TarvelProcessor::create();
    TestProcessor::prepareAsHost<Sample>(*processor, channels, sampleRate, blockSize);
    engageAllControls(*processor);

    // source stays untouched; buffer is refilled from it every block because processBlock works in
    // place.
    juce::AudioBuffer<Sample> source(channels, blockSize), buffer(channels, blockSize);
    for (int c = 0; c < channels; ++c)
    {
        // Seeds 17, 18, ... give each channel its own noise.
        const auto noise = BenchSignals::whiteNoise<Sample>(static_cast<size_t>(blockSize),
                                                            17u + static_cast<unsigned>(c));
        source.copyFrom(c, 0, noise.data(), blockSize);
    }
    juce::MidiBuffer midi;
    auto processOneBlock = [&]
    {
        buffer.makeCopyOf(source, true);
        processor->processBlock(buffer, midi);
        // Reading one output sample keeps the compiler from dropping the processing.
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    };
    // Past the fade that the control moves start.
    for (int n = 0; n < static_cast<int>(0.1 * sampleRate); n += blockSize)
        processOneBlock();

    for (auto _ : state)
        processOneBlock();
    // Seconds of audio processed; kIsRate divides by the run's time, so rtf is audio seconds per
    // second, e.g. 1000 iterations x 512 / 48000 is 10.7 s of audio.
    const double audioSeconds = static_cast<double>(state.iterations()) * blockSize / sampleRate;
    state.counters["rtf"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

// Four rates x two block sizes x two layouts x two sample types give 32 benchmarks.
void registerAll()
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int block : {64, 512})
            for (int channels : {1, 2})
            {
                // Names such as "48000Hz/stereo/block512", prefixed below by the sample type.
                const std::string name = std::to_string(static_cast<int>(rate)) + "Hz/" +
                                         (channels == 1 ? "mono" : "stereo") + "/block" +
                                         std::to_string(block);
                // Each case runs at least 0.2 s.
                benchmark::RegisterBenchmark(("plugin/float/" + name).c_str(),
                                             pluginThroughput<float>, rate, channels, block)
                    ->MinTime(0.2);
                benchmark::RegisterBenchmark(("plugin/double/" + name).c_str(),
                                             pluginThroughput<double>, rate, channels, block)
                    ->MinTime(0.2);
            }
}

} // namespace

int main(int argc, char** argv)
{
    // Parameters and their state tree expect a message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    // Registered before Initialize, so the command-line filter sees these cases.
    registerAll();
    benchmark::Initialize(&argc, argv);
    // An argument the library does not know ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
