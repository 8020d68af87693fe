#include "PluginInfo.h"

#include "BaseProcessor.h"

#include <cmath>

namespace QBK
{

namespace
{
// The integer part of the rate. A rate no host would use (not finite, beyond 64 bits) reads as
// 0 instead of being converted with undefined behaviour.
juce::int64 wholeHertz(double rate)
{
    constexpr double limit = 9.0e18;
    if (!std::isfinite(rate) || std::fabs(rate) >= limit)
        return 0;
    return juce::int64(rate);
}
} // namespace

juce::String composePluginInfo(const BaseProcessor& processor)
{
    juce::String text;
    const auto& identity = processor.identity();
    text << "Plugin: " << identity.name;
    text << "\nVersion: " << identity.version;
    text << " BUILD " << identity.build;
    text << "\nFormat: " << juce::AudioProcessor::getWrapperTypeDescription(processor.wrapperType);
    text << "\n\nOS: " << juce::SystemStats::getOperatingSystemName();
    text << " (" << juce::SystemStats::getCpuModel();
    text << " " << juce::SystemStats::getCpuVendor() << ")";
    text << "\n\nHost: " << juce::PluginHostType().getHostDescription();
    // Each figure is read once and on its own: the box may mix two consecutive preparations,
    // which is harmless for a diagnostic text and needs no lock against the audio thread.
    const auto settings = processor.preparedSettings();
    text << "\n\nChannel Config: " << settings.numInputChannels << "-"
         << settings.numOutputChannels;
    text << "\nBlocksize: " << settings.blockSize << " Samples";
    text << "\nSamplerate: " << wholeHertz(settings.sampleRate) << " Hz";
    return text;
}

} // namespace QBK
