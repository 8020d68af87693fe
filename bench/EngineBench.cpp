// Engine throughput as a real-time factor: seconds of audio per second of CPU time.
#include "TarvelDsp.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

std::vector<double> whiteNoise(size_t length, unsigned seed)
{
    std::vector<double> x(length);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = 0.5 * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
    }
    return x;
}

template <typename Sample>
void engineThroughput(benchmark::State& state, double sampleRate, int channels, int blockSize)
{
    QBK::TarvelDsp engine(nullptr);
    engine.prepareToPlay(sampleRate, blockSize, channels, channels);
    engine.parameterChanged(3, 0.6f);
    engine.parameterChanged(5, 0.4f);
    engine.parameterChanged(7, 0.5f);
    engine.parameterChanged(0, 0.6f);

    std::vector<std::vector<Sample>> source;
    for (int c = 0; c < channels; ++c)
    {
        const auto noise =
            whiteNoise(static_cast<size_t>(blockSize), 17u + static_cast<unsigned>(c));
        source.emplace_back(noise.begin(), noise.end());
    }
    auto buffers = source;
    std::vector<Sample*> pointers;
    for (auto& b : buffers)
        pointers.push_back(b.data());

    for (auto _ : state)
    {
        for (int c = 0; c < channels; ++c)
            std::copy(source[c].begin(), source[c].end(), buffers[c].begin());
        if constexpr (std::is_same_v<Sample, float>)
            engine.processFloat(blockSize, pointers.data(), pointers.data());
        else
            engine.processDouble(blockSize, pointers.data(), pointers.data());
        benchmark::DoNotOptimize(buffers[0][0]);
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * blockSize / sampleRate;
    state.counters["rtf"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

void setEqParams(benchmark::State& state)
{
    QBK::TarvelDsp engine(nullptr);
    engine.prepareToPlay(48000.0, 512, 2, 2);
    float amount = 0.0f;
    for (auto _ : state)
    {
        amount = amount > 0.99f ? 0.0f : amount + 0.01f;
        engine.lowBoost = amount;
        engine.setEQparams();
        benchmark::DoNotOptimize(engine.pendingSections[0][0]);
    }
}

int registerAll()
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int channels : {1, 2})
            for (int block : {64, 512})
            {
                const std::string suffix = "/" + std::to_string(static_cast<int>(rate)) + "Hz/" +
                                           (channels == 1 ? "mono" : "stereo") + "/block" +
                                           std::to_string(block);
                benchmark::RegisterBenchmark(("engine/float" + suffix).c_str(),
                                             engineThroughput<float>, rate, channels, block)
                    ->MinTime(0.2);
                benchmark::RegisterBenchmark(("engine/double" + suffix).c_str(),
                                             engineThroughput<double>, rate, channels, block)
                    ->MinTime(0.2);
            }
    benchmark::RegisterBenchmark("setEQparams", setEqParams)->Unit(benchmark::kMicrosecond);
    return 0;
}

const int registered = registerAll();

} // namespace
