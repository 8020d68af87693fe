#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace HostTest
{

enum class Format
{
    Vst3,
    Lv2
};

std::string formatName(Format format);

// Names the format in test names and messages.
inline void PrintTo(Format format, std::ostream* stream)
{
    *stream << formatName(format);
}

// The built plug-in loaded the way a DAW loads it: through JUCE's own VST3 or LV2 hosting code,
// never through our classes. The format object stays alive as long as the instance it created.
class HostedPlugin
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    static constexpr int numChannels = 2;

    // Returns null and fills `error` when the bundle cannot be found or instantiated.
    static std::unique_ptr<HostedPlugin> load(Format format, juce::String& error);

    juce::AudioPluginInstance& instance() const { return *plugin; }

    // Looks a parameter up by the name the host shows; null when there is none.
    juce::AudioProcessorParameter* parameter(const juce::String& name) const;

    void prepare();
    void prepare(double rate, int maximumBlockSize);
    void process(juce::AudioBuffer<float>& buffer);
    void processBypassed(juce::AudioBuffer<float>& buffer);
    void processSilentBlock();

    // Lets the host handle what the plug-in posted to the message thread, as a DAW's event loop
    // would (the VST3 host learns a latency change this way).
    void runMessageLoop();

    // The VST3's own state chunk (magic, length, XML) as Tarvel wrote it inside the host's
    // state, parsed back into the state tree's XML. Null when it cannot be found, and for the
    // LV2, whose state is its ports.
    std::unique_ptr<juce::XmlElement> pluginStateXml() const;

    // The raw value (entry index or 0 .. 1) the plug-in holds for a parameter, read from its
    // state: the VST3's own chunk, the LV2's port values; empty when the parameter is missing.
    std::optional<double> pluginRawValue(const juce::String& id) const;

private:
    HostedPlugin() = default;

    Format format = Format::Vst3;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

} // namespace HostTest
