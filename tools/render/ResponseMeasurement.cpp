/*
 * Measures the processor's magnitude response with a sine sweep. measureResponse builds the sweep,
 * and runThroughProcessor renders it mono through a freshly settled processor with latency
 * compensated, so the output lines up sample for sample with the sweep. SweepAnalysis then
 * compares the two at log-spaced frequencies, and responseCsv turns the resulting points into
 * text.
 */
#include "ResponseMeasurement.h"

#include "Renderer.h"
#include "SweepAnalysis.h"
#include "TarvelProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace QBK::Render
{

namespace
{
constexpr double sweepLevelDbfs = -40.0;
constexpr double sweepSeconds = 4.0;
constexpr double tailSeconds = 1.0;
constexpr double sweepStartHz = 10.0;
constexpr double lowestPlottedHz = 20.0;
constexpr double highestPlottedHz = 20000.0;
constexpr double highestPlottedShareOfRate = 0.46; // stays clear of the decimator's edge
constexpr int numPoints = 481;

// The render never stops and reports no progress; the sink appends channel 0 of each block, so the
// result has the signal's length.
std::vector<double> runThroughProcessor(const std::vector<double>& signal,
                                        const std::vector<SettingStep>& settings,
                                        const ProcessingSetup& setup)
{
    juce::AudioBuffer<float> input(1, static_cast<int>(signal.size()));
    for (size_t n = 0; n < signal.size(); ++n)
        input.setSample(0, static_cast<int>(n), static_cast<float>(signal[n]));
    auto source = AudioInput::fromBuffer(std::move(input), setup.sampleRate, "sweep");

    auto processor = createSettledProcessor(settings, setup);
    std::vector<double> output;
    output.reserve(signal.size());
    const std::atomic<bool> neverStop{false};
    Renderer renderer(*processor, setup, false);
    renderer.run(
        *source,
        [&output](const juce::AudioBuffer<float>& samples, int numSamples)
        {
            const float* channel = samples.getReadPointer(0);
            output.insert(output.end(), channel, channel + numSamples);
        },
        [](juce::int64, juce::int64) {}, neverStop);
    return output;
}
} // namespace

Response measureResponse(const std::vector<SettingStep>& settings, ProcessingSetup setup)
{
    // The setup is taken by value, so forcing mono here leaves the caller's copy untouched.
    setup.numChannels = 1;
    const double rate = setup.sampleRate;
    // -40 dBFS gives a peak of 10^(-2) = 0.01.
    const double peak = std::pow(10.0, sweepLevelDbfs / 20.0);

    std::vector<double> sweep =
        SweepAnalysis::exponentialSweep(rate, sweepSeconds, sweepStartHz, 0.5 * rate, peak);
    // One second of silence after the sweep, 48000 zeros at 48 kHz, lets the processor's decay
    // reach the output.
    sweep.resize(sweep.size() + static_cast<size_t>(tailSeconds * rate), 0.0);
    // The processor sees single-precision samples; the analysis must divide by the same ones.
    for (auto& sample : sweep)
        sample = static_cast<float>(sample);
    const std::vector<double> output = runThroughProcessor(sweep, settings, setup);

    // At 44.1 kHz, 0.46 × 44100 = 20286, so 20 kHz stays the top; at 32 kHz the top drops to 14720
    // Hz.
    const double highest = std::min(highestPlottedHz, highestPlottedShareOfRate * rate);
    const auto frequencies = SweepAnalysis::logFrequencies(lowestPlottedHz, highest, numPoints);
    const auto decibels =
        SweepAnalysis::magnitudeDb(sweep, output, rate, sweepStartHz, frequencies);

    Response response;
    response.sampleRate = rate;
    response.levelDbfs = sweepLevelDbfs;
    for (size_t i = 0; i < frequencies.size(); ++i)
        response.points.push_back({frequencies[i], decibels[i]});
    return response;
}

std::string responseCsv(const Response& response)
{
    std::string text = "frequency_hz,magnitude_db\n";
    char line[64];
    for (const auto& point : response.points)
    {
        // Two decimals for hertz and three for decibels, e.g. 1000 Hz at -0.25 dB gives
        // "1000.00,-0.250".
        std::snprintf(line, sizeof(line), "%.2f,%.3f\n", point.frequency, point.decibels);
        text += line;
    }
    return text;
}

} // namespace QBK::Render
