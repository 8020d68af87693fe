/*
 * Builds the plug-in processor through its own entry point and brings it to a playable state by
 * setting the channel layout, precision and settings, then calling prepareToPlay, in that order.
 */
#include "SettledProcessor.h"

#include "Settings.h"
#include "TarvelProcessor.h"

#include <stdexcept>

namespace QBK::Render
{

namespace
{
void setChannelLayout(TarvelProcessor& processor, int numChannels)
{
    const auto channels = juce::AudioChannelSet::canonicalChannelSet(numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channels);
    layout.outputBuses.add(channels);
    // One input and one output bus with the same canonical set, e.g. stereo for 2 channels; a
    // refused layout stops with runtime_error rather than rendering with another channel count.
    if (!processor.setBusesLayout(layout))
        throw std::runtime_error("the processor refuses " + std::to_string(numChannels) +
                                 " channels");
}
} // namespace

std::unique_ptr<TarvelProcessor> createPluginProcessor()
{
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    // The type is checked before the static_cast; when the check fails, the unique_ptr still
    // deletes the processor.
    if (dynamic_cast<TarvelProcessor*>(processor.get()) == nullptr)
        throw std::runtime_error("the plug-in entry did not create a Tarvel processor");
    return std::unique_ptr<TarvelProcessor>(static_cast<TarvelProcessor*>(processor.release()));
}

std::unique_ptr<TarvelProcessor> createSettledProcessor(const std::vector<SettingStep>& settings,
                                                        const ProcessingSetup& setup)
{
    auto processor = createPluginProcessor();
    setChannelLayout(*processor, setup.numChannels);
    processor->setProcessingPrecision(setup.doublePrecision
                                          ? juce::AudioProcessor::doublePrecision
                                          : juce::AudioProcessor::singlePrecision);
    applySettings(*processor, settings);

    // The first block hands the settings to the engine, which plays them at once.
    processor->prepareToPlay(setup.sampleRate, setup.blockSize);
    return processor;
}

} // namespace QBK::Render
