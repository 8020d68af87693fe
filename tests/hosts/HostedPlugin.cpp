#include "HostedPlugin.h"

#include "Lv2Ports.h"
#include "Vst3State.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace HostTest
{

namespace
{

// JUCE's LV2 host always scans ~/.lv2 before anything else and keeps the first copy of a plug-in
// URI it meets, so a Tarvel installed by scripts/install-plugins.sh would shadow the bundle under
// test. Every test process therefore runs with an empty home folder of its own.
class IsolatedHome
{
public:
    IsolatedHome()
        : path(std::filesystem::temp_directory_path() /
               ("tarvel-host-tests-home-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
        ::setenv("HOME", path.c_str(), 1);
    }

    ~IsolatedHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

private:
    std::filesystem::path path;
};

void useIsolatedHome()
{
    static IsolatedHome home;
}

// The package test points these at the bundles unpacked from the .deb (absolute paths); by
// default the tests load the bundles of the build.
juce::File fromEnvironmentOr(const char* variable, const juce::File& builtBundle)
{
    const char* path = std::getenv(variable);
    return path != nullptr && *path != '\0' ? juce::File(path) : builtBundle;
}

// The VST3 target's file lives in <bundle>/Contents/x86_64-linux.
juce::File vst3Bundle()
{
    return fromEnvironmentOr(
        "TARVEL_TEST_VST3_BUNDLE",
        juce::File(TARVEL_VST3_BINARY_DIR).getParentDirectory().getParentDirectory());
}

// JUCE's LV2 host ignores LV2_PATH; it loads whatever folders it is asked to search.
juce::File lv2BundleParent()
{
    return fromEnvironmentOr("TARVEL_TEST_LV2_FOLDER",
                             juce::File(TARVEL_LV2_BUNDLE_DIR).getParentDirectory());
}

std::unique_ptr<juce::AudioPluginFormat> createFormat(Format format)
{
    if (format == Format::Vst3)
        return std::make_unique<juce::VST3PluginFormat>();

    useIsolatedHome();
    auto lv2 = std::make_unique<juce::LV2PluginFormat>();
    lv2->searchPathsForPlugins(juce::FileSearchPath(lv2BundleParent().getFullPathName()), false,
                               false);
    return lv2;
}

juce::String identifierFor(Format format)
{
    return format == Format::Vst3 ? vst3Bundle().getFullPathName()
                                  : juce::String(QBK::TarvelLv2::pluginUri);
}

// The LV2's state is its ports: the LV2 host's state is Turtle written by lilv that holds each
// port's value as `lv2:port [ lv2:symbol "ID" ; pset:value VALUE ]`, in either order.
std::optional<double> portValueFromLv2State(const juce::MemoryBlock& hostState,
                                            const juce::String& id)
{
    const auto turtle = hostState.toString();
    const auto symbol = "\"" + id + "\"";
    for (int at = turtle.indexOf(symbol); at >= 0; at = turtle.indexOf(at + 1, symbol))
    {
        const int open = turtle.substring(0, at).lastIndexOfChar('[');
        const int close = turtle.indexOfChar(at, ']');
        if (open < 0 || close < 0)
            continue;
        const auto node = turtle.substring(open, close);
        for (const char* predicate : {"pset:value", "presets#value>"})
            if (node.contains(predicate))
                return node.fromFirstOccurrenceOf(predicate, false, false)
                    .trimStart()
                    .initialSectionContainingOnly("0123456789.-+eE")
                    .getDoubleValue();
    }
    return std::nullopt;
}

} // namespace

std::string formatName(Format format)
{
    return format == Format::Vst3 ? "VST3" : "LV2";
}

std::unique_ptr<HostedPlugin> HostedPlugin::load(Format format, juce::String& error)
{
    std::unique_ptr<HostedPlugin> hosted(new HostedPlugin());
    hosted->format = format;
    hosted->pluginFormat = createFormat(format);

    juce::OwnedArray<juce::PluginDescription> types;
    hosted->pluginFormat->findAllTypesForFile(types, identifierFor(format));
    if (types.isEmpty())
    {
        error = "no plug-in found for " + identifierFor(format);
        return nullptr;
    }

    hosted->plugin = hosted->pluginFormat->createInstanceFromDescription(*types[0], sampleRate,
                                                                         blockSize, error);
    if (hosted->plugin == nullptr)
        return nullptr;
    return hosted;
}

juce::AudioProcessorParameter* HostedPlugin::parameter(const juce::String& name) const
{
    for (auto* candidate : plugin->getParameters())
        if (candidate->getName(1024) == name)
            return candidate;
    return nullptr;
}

void HostedPlugin::prepare()
{
    prepare(sampleRate, blockSize);
}

void HostedPlugin::prepare(double rate, int maximumBlockSize)
{
    plugin->enableAllBuses();
    plugin->prepareToPlay(rate, maximumBlockSize);
}

void HostedPlugin::process(juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    plugin->processBlock(buffer, midi);
}

void HostedPlugin::processBypassed(juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    plugin->processBlockBypassed(buffer, midi);
}

void HostedPlugin::processSilentBlock()
{
    juce::AudioBuffer<float> silence(numChannels, blockSize);
    silence.clear();
    process(silence);
}

void HostedPlugin::runMessageLoop()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
}

std::unique_ptr<juce::XmlElement> HostedPlugin::pluginStateXml() const
{
    if (format != Format::Vst3)
        return nullptr;
    juce::MemoryBlock hostState;
    plugin->getStateInformation(hostState);
    const auto chunk = chunkFromVst3State(hostState);
    return juce::AudioProcessor::getXmlFromBinary(chunk.getData(), (int)chunk.getSize());
}

std::optional<double> HostedPlugin::pluginRawValue(const juce::String& id) const
{
    if (format == Format::Lv2)
    {
        juce::MemoryBlock hostState;
        plugin->getStateInformation(hostState);
        const auto portValue = portValueFromLv2State(hostState, id);
        for (const auto& parameter : QBK::TarvelParameters::table)
            if (portValue && id == parameter.id)
                return QBK::PlainValues::toNormalised(parameter, (float)*portValue) *
                       QBK::TarvelParameters::rawMaximum(parameter);
        return std::nullopt;
    }
    if (auto xml = pluginStateXml())
        for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
            if (child->getStringAttribute("id") == id && child->hasAttribute("value"))
                return child->getDoubleAttribute("value");
    return std::nullopt;
}

} // namespace HostTest
