// Engine throughput as a real-time factor (`rtf`: seconds of audio per second of CPU time), the
// cost of one section recompute, and the cost of silence after a loud burst.
#include "BenchSignals.h"
#include "TarvelDsp.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

using QBK::WetPath::InstructionSet;

// Every equaliser section engaged, unity output level; the fade these moves start has ended
// before timing begins.
void engageAllControls(QBK::TarvelDsp& engine)
{
    engine.setParameter(3, 0.6f);
    engine.setParameter(5, 0.4f);
    engine.setParameter(7, 0.5f);
    engine.setParameter(0, 0.6f);
}

template <typename Sample> struct EngineRun
{
    EngineRun(double rate, int channels, int blockSize, InstructionSet set)
        : sampleRate(rate), block(blockSize)
    {
        engine.useInstructionSet(set);
        engine.prepare({rate, blockSize, channels, channels});
        engageAllControls(engine);
        for (int c = 0; c < channels; ++c)
            source.push_back(BenchSignals::whiteNoise<Sample>(static_cast<size_t>(blockSize),
                                                              17u + static_cast<unsigned>(c)));
        buffers = source;
        for (auto& b : buffers)
            pointers.push_back(b.data());
        for (int n = 0; n < static_cast<int>(0.1 * rate); n += blockSize)
            processBlock(source);
    }

    void processBlock(const std::vector<std::vector<Sample>>& input)
    {
        for (size_t c = 0; c < buffers.size(); ++c)
            std::copy(input[c].begin(), input[c].end(), buffers[c].begin());
        engine.process(block, pointers.data(), pointers.data());
        benchmark::DoNotOptimize(buffers[0][0]);
    }

    void reportRealTimeFactor(benchmark::State& state) const
    {
        const double audioSeconds = static_cast<double>(state.iterations()) * block / sampleRate;
        state.counters["rtf"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    }

    QBK::TarvelDsp engine;
    double sampleRate;
    int block;
    std::vector<std::vector<Sample>> source, buffers;
    std::vector<Sample*> pointers;
};

template <typename Sample>
void engineThroughput(benchmark::State& state, double sampleRate, int channels, int blockSize,
                      InstructionSet set)
{
    EngineRun<Sample> run(sampleRate, channels, blockSize, set);
    if (run.engine.instructionSet() != set)
    {
        state.SkipWithError("instruction set not available on this CPU");
        return;
    }
    for (auto _ : state)
        run.processBlock(run.source);
    run.reportRealTimeFactor(state);
}

// 90 s of input at 48 kHz in 512-sample stereo blocks, after one second of full-scale noise:
// either silence (the filters' memories decay through the subnormal range) or more noise.
void afterBurst(benchmark::State& state, bool silence)
{
    EngineRun<float> run(48000.0, 2, 512, QBK::WetPath::fastestKernels().instructionSet);
    std::vector<std::vector<float>> loud;
    for (unsigned c = 0; c < 2; ++c)
        loud.push_back(BenchSignals::whiteNoise<float>(512, 5u + c, 1.0));
    for (int n = 0; n < 48000; n += 512)
        run.processBlock(loud);
    const std::vector<std::vector<float>> quiet(2, std::vector<float>(512, 0.0f));
    for (auto _ : state)
        run.processBlock(silence ? quiet : run.source);
    run.reportRealTimeFactor(state);
}

void equaliserRedesign(benchmark::State& state)
{
    QBK::TarvelDsp engine;
    engine.prepare({48000.0, 512, 2, 2});
    float amount = 0.0f;
    for (auto _ : state)
    {
        amount = amount > 0.99f ? 0.0f : amount + 0.01f;
        engine.setParameter(QBK::TarvelParameters::LowBoost, amount);
        benchmark::DoNotOptimize(engine.crossfade().pendingSections[0][0]);
    }
}

std::string caseName(const char* precision, double rate, int channels, int block)
{
    return std::string(precision) + "/" + std::to_string(static_cast<int>(rate)) + "Hz/" +
           (channels == 1 ? "mono" : "stereo") + "/block" + std::to_string(block);
}

int registerAll()
{
    const InstructionSet fastest = QBK::WetPath::fastestKernels().instructionSet;
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int channels : {1, 2})
            for (int block : {64, 512})
            {
                benchmark::RegisterBenchmark(
                    ("engine/" + caseName("float", rate, channels, block)).c_str(),
                    engineThroughput<float>, rate, channels, block, fastest)
                    ->MinTime(0.2);
                benchmark::RegisterBenchmark(
                    ("engine/" + caseName("double", rate, channels, block)).c_str(),
                    engineThroughput<double>, rate, channels, block, fastest)
                    ->MinTime(0.2);
            }
    // The other kernel sets, for the two headline cases: the one every x86-64 CPU runs, and the
    // AVX2 one (what a CPU without AVX-512 gets, and what callgrind counts).
    for (const auto& [rate, block] : {std::pair{48000.0, 512}, std::pair{44100.0, 64}})
        for (const auto& [prefix, set] : {std::pair{"engine-baseline/", InstructionSet::Baseline},
                                          std::pair{"engine-avx2/", InstructionSet::Avx2Fma}})
            benchmark::RegisterBenchmark((prefix + caseName("float", rate, 2, block)).c_str(),
                                         engineThroughput<float>, rate, 2, block, set)
                ->MinTime(0.2);

    const int ninetySeconds = 90 * 48000 / 512;
    benchmark::RegisterBenchmark("afterBurst/noise/48000Hz/stereo/block512", afterBurst, false)
        ->Iterations(ninetySeconds);
    benchmark::RegisterBenchmark("afterBurst/silence/48000Hz/stereo/block512", afterBurst, true)
        ->Iterations(ninetySeconds);
    benchmark::RegisterBenchmark("equaliserRedesign", equaliserRedesign)
        ->Unit(benchmark::kMicrosecond);
    return 0;
}

const int registered = registerAll();

} // namespace
