// Restoring state from damaged chunks: what the strict check costs against the chunk's length,
// and what a normal restore costs beside it.
#include "StateChunkText.h"
#include "StrictXmlCheck.h"
#include "TarvelProcessor.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

using TestState::chunkWithText;

// Well-formed up to its last bytes, so that the check reads all of it before refusing.
std::string damagedMarkup(size_t size)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK>";
    while (text.size() < size)
        text += "<PARAM id=\"Pow\" value=\"0.5\"/><!-- note --><A b='&amp;'>x</A>";
    return text + "<?pi?>";
}

void strictCheck(benchmark::State& state)
{
    const std::string text = damagedMarkup(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QBK::StrictXmlCheck::isAcceptable(text.data(), text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(strictCheck)->RangeMultiplier(16)->Range(1 << 12, 1 << 20)->Unit(benchmark::kMicrosecond);

void restoreDamaged(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = QBK::TarvelProcessor::create();
    const auto chunk = chunkWithText(damagedMarkup(1 << 20));
    for (auto _ : state)
        processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
BENCHMARK(restoreDamaged)->Unit(benchmark::kMillisecond);

void restoreSaved(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = QBK::TarvelProcessor::create();
    juce::MemoryBlock chunk;
    processor->getStateInformation(chunk);
    for (auto _ : state)
        processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
BENCHMARK(restoreSaved)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
