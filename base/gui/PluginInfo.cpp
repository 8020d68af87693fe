#include "PluginInfo.h"

#include "BaseProcessor.h"
#include "ProductIdentity.h"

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
    text << "Plugin: " << ProductIdentity::name;
    text << "\nVersion: " << ProductIdentity::version;
    text << " BUILD " << ProductIdentity::buildNumber;
    text << "\nFormat: " << juce::AudioProcessor::getWrapperTypeDescription(processor.wrapperType);
    text << "\n\nOS: " << juce::SystemStats::getOperatingSystemName();
    text << " (" << juce::SystemStats::getCpuModel();
    text << " " << juce::SystemStats::getCpuVendor() << ")";
    text << "\n\nHost: " << juce::PluginHostType().getHostDescription();
    // Each figure is read once and on its own: the box may mix two consecutive preparations,
    // which is harmless for a diagnostic text and needs no lock against the audio thread.
    text << "\n\nChannel Config: " << processor.numInputChannels.load() << "-"
         << processor.numOutputChannels.load();
    text << "\nBlocksize: " << processor.blockSize.load() << " Samples";
    text << "\nSamplerate: " << wholeHertz(processor.sampleRate.load()) << " Hz";
    return text;
}

} // namespace QBK
