/*
 * Carries out the render and response commands in two phases. makePlan applies the settings to a
 * probe processor, opens the input and checks every output path and that no file is named twice,
 * so mistakes surface as UsageError before work begins. render streams the input through a
 * Renderer into an AudioOutput, commits only a completed run, and prints a summary and a warning
 * about non-finite input. measure measures a mono response at the plan's rate and writes the plot
 * and CSV. runCommand orders these and maps a stop to exitInterrupted.
 */
#include "RenderCommand.h"

#include "AudioInput.h"
#include "AudioOutput.h"
#include "OutputFiles.h"
#include "ProgressBar.h"
#include "Renderer.h"
#include "ResponseMeasurement.h"
#include "ResponsePlot.h"
#include "Settings.h"
#include "SettledProcessor.h"
#include "StopRequest.h"
#include "TarvelProcessor.h"
#include "TestSignal.h"
#include "UsageError.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace QBK::Render
{

namespace
{
constexpr double defaultSampleRate = 48000.0;

juce::File fileFromArgument(const std::string& path)
{
    // A relative path resolves against the working directory; an absolute one is used as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path));
}

juce::String decibelsText(double db)
{
    // A silent signal gives -infinity from LevelMeter, which is printed as "-inf" rather than a
    // number.
    return std::isfinite(db) ? juce::String(db, 1) : juce::String("-inf");
}

// What the command will read and write, all checked before any work starts.
struct Plan
{
    std::unique_ptr<AudioInput> input;
    juce::File output;
    int bits = 0;
    juce::File responsePng;
    juce::File responseCsv;
    double responseRate = defaultSampleRate;
    juce::String title;
    juce::String details;
};

// Empty File values stand for outputs that were not asked for and never count as duplicates; the
// pairwise comparison suits the four entries it is given.
void checkDistinct(const std::vector<juce::File>& files)
{
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (files[i] != juce::File() && files[i] == files[j])
                throw UsageError(
                    ("the same file is named twice: " + files[i].getFullPathName()).toStdString());
}

Plan makePlan(const Options& options)
{
    Plan plan;
    // Settings first: they are the most likely to be mistyped, and the title needs them.
    auto probe = createPluginProcessor();
    // The probe only applies the settings to check and name them; render and measure build their
    // own processors from options.settings.
    applySettings(*probe, options.settings);
    plan.title = settingsName(*probe, options.settings);
    plan.details = currentSettingsText(*probe);

    juce::File inputFile;
    if (options.renders())
    {
        if (options.testSignal)
        {
            const double rate = options.sampleRate.value_or(defaultSampleRate);
            plan.input = AudioInput::fromBuffer(makeTestSignal(rate), rate, "test signal");
        }
        else
        {
            // inputFile stays an empty File for a test signal, and checkTarget and checkDistinct
            // receive it as such.
            inputFile = fileFromArgument(options.input);
            plan.input = AudioInput::openFile(inputFile);
        }
        plan.output = fileFromArgument(options.output);
        AudioOutput::checkTarget(plan.output, inputFile);
        plan.bits = AudioOutput::chooseBits(plan.output, options.bits, plan.input->bitsPerSample(),
                                            plan.input->isFloatingPoint());
    }

    if (!options.responsePng.empty())
        checkOutputLocation(plan.responsePng = fileFromArgument(options.responsePng));
    if (!options.responseCsv.empty())
        checkOutputLocation(plan.responseCsv = fileFromArgument(options.responseCsv));
    // When no render is asked, inputFile and plan.output are both empty, so only the two response
    // files are compared.
    checkDistinct({inputFile, plan.output, plan.responsePng, plan.responseCsv});

    // An explicit sample rate wins. Otherwise the input's rate is used, or 48 kHz when there is no
    // input, as in a run that only measures the response.
    plan.responseRate = options.sampleRate.value_or(plan.input != nullptr ? plan.input->sampleRate()
                                                                          : defaultSampleRate);
    return plan;
}

juce::String summary(const AudioInput& input, const juce::File& output, int bits,
                     const Renderer& renderer, double wallSeconds)
{
    const double audioSeconds = static_cast<double>(input.lengthInSamples()) / input.sampleRate();
    const double outputPeak = renderer.outputLevels().peakDb();
    juce::String line;
    line << input.name() << " -> " << output.getFileName() << ": " << juce::String(audioSeconds, 2)
         << " s, " << (input.numChannels() == 1 ? "mono" : "stereo") << ", "
         << juce::String(input.sampleRate(), 0) << " Hz, "
         << (bits == 32 ? juce::String("32-bit float") : juce::String(bits) + "-bit")
         << " | in peak " << decibelsText(renderer.inputLevels().peakDb()) << " dBFS, RMS "
         << decibelsText(renderer.inputLevels().rmsDb()) << " dBFS | out peak "
         << decibelsText(outputPeak) << " dBFS, RMS "
         << decibelsText(renderer.outputLevels().rmsDb()) << " dBFS"
         << (bits < 32 && outputPeak > 0.0 ? " (clipped)" : "") << " | "
         << juce::String(wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0, 1) << "x real time";
    return line;
}

// The engine plays samples that are not numbers as silence; the file still holds them, which
// the user should know about.
void warnAboutNonFinite(const AudioInput& input, const LevelMeter& inputLevels,
                        std::ostream& warnings)
{
    const LevelMeter::NonFinite& found = inputLevels.nonFinite();
    if (found.count == 0)
        return;
    warnings << "tarvel-render: warning: " << input.name() << " holds " << found.count
             << (found.count == 1 ? " sample" : " samples")
             << " that are not numbers (NaN or infinity), played as silence; the first at "
             << juce::String(static_cast<double>(found.firstFrame) / input.sampleRate(), 6)
             << " s (sample " << found.firstFrame << ") in channel " << found.firstChannel + 1
             << std::endl;
}

// Returns false when stopped.
bool render(const Options& options, Plan& plan, const std::atomic<bool>& stopRequested,
            std::ostream& report)
{
    AudioInput& input = *plan.input;
    const ProcessingSetup setup{input.sampleRate(), input.numChannels(), options.blockSize,
                                options.doublePrecision};

    const auto start = std::chrono::steady_clock::now();
    auto processor = createSettledProcessor(options.settings, setup);
    AudioOutput output(plan.output, input.sampleRate(), input.numChannels(), plan.bits);
    Renderer renderer(*processor, setup, options.keepLatency);
    // partialOutput ties the output's temporary file to RemovedOnImmediateExit for the whole
    // render, so it does not outlive an immediate exit.
    const RemovedOnImmediateExit partialOutput(output.temporaryFile());
    ProgressBar progress(!options.quiet);

    bool completed = false;
    {
        // The rendering scope covers only the run, and ends before the bar is cleared and the
        // output committed.
        const ScopedAudioRendering rendering;
        completed = renderer.run(
            input,
            [&output](const juce::AudioBuffer<float>& samples, int numSamples)
            { output.write(samples, numSamples); },
            [&progress](juce::int64 done, juce::int64 total) { progress.update(done, total); },
            stopRequested);
    }
    progress.finish();
    // A stopped render returns before commit, and runCommand turns that into exitInterrupted.
    if (!completed)
        return false;
    output.commit();

    // Wall time includes building the settled processor and opening the output, since start was
    // taken before both.
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report << summary(input, plan.output, plan.bits, renderer, wallSeconds) << std::endl;
    // The warning goes to std::cerr even when report is another stream.
    warnAboutNonFinite(input, renderer.inputLevels(), std::cerr);
    return true;
}

void measure(const Options& options, const Plan& plan, std::ostream& report)
{
    // The response is measured in one channel at plan.responseRate, whatever the input's channel
    // count.
    const ProcessingSetup setup{plan.responseRate, 1, options.blockSize, options.doublePrecision};
    const Response response = measureResponse(options.settings, setup);
    if (plan.responsePng != juce::File())
    {
        ResponsePlot::writePng(ResponsePlot::draw(response, plan.title, plan.details),
                               plan.responsePng);
        report << "response plot: " << plan.responsePng.getFullPathName() << std::endl;
    }
    if (plan.responseCsv != juce::File())
    {
        const std::string csv = responseCsv(response);
        // writeFileSafely treats a false from the lambda as a failure, and stream.write returns
        // false when the write fails.
        writeFileSafely(plan.responseCsv, [&csv](juce::OutputStream& stream)
                        { return stream.write(csv.data(), csv.size()); });
        report << "response data: " << plan.responseCsv.getFullPathName() << std::endl;
    }
}
} // namespace

int runCommand(const Options& options, const std::atomic<bool>& stopRequested, std::ostream& report)
{
    Plan plan = makePlan(options);
    if (options.renders() && !render(options, plan, stopRequested, report))
        return exitInterrupted;
    // A stop that arrives after the render, or in a run without a render, still prevents the
    // measurement.
    if (stopRequested.load())
        return exitInterrupted;
    if (options.measuresResponse())
        measure(options, plan, report);
    return exitSuccess;
}

} // namespace QBK::Render
