// Tarvel.clap driven by our own host on the CLAP C API: what a CLAP host sees of the module, and
// that it sounds, stores and restores exactly as the renderer and the VST3 do.
#include "ClapHost.h"
#include "RendererFiles.h"
#include "TarvelExpectations.h"
#include "TarvelProcessor.h"
#include "TestSignal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace ClapTest
{
namespace
{

// The factory lists the stereo plug-in at index 0 and the mono one at index 1; tests choose
// between them by these ids.
constexpr const char* stereoId = "example.quenbrook.tarvel";
constexpr const char* monoId = "example.quenbrook.tarvel.mono";
// Taken from the shared host expectations, so this host holds the CLAP to the same delay the other
// hosts check; `expectEqualsAfterLatency` shifts the hosted output back by it.
constexpr uint32_t latency = HostTest::expectedLatency;
constexpr double rate = 48000.0;
// Ids as the plug-in reports them; the parameter table below expects them in index order, so index
// 0 carries id 1 and index 8 carries id 9.
constexpr clap_id eqIn = 1, lowFreq = 2, lowBoost = 3, midFreq = 4, midCut = 5, hiFreq = 6,
                  hiBoost = 7, level = 8, bypass = 9;

// One module per process: CLAP allows clap_entry's init once.
const ClapModule* sharedModule(std::string& error)
{
    // Function-local statics are built once, even across threads, so every test shares one loaded
    // module; it stays loaded until static destruction at process exit.
    static std::string loadError;
    static const auto module = ClapModule::load(TARVEL_CLAP_MODULE, loadError);
    // Copied on every call, not only the first, so each test that finds no module reports the
    // original load failure and not an empty reason.
    error = loadError;
    return module.get();
}

// `plugin` is declared after `host`, so it is destroyed first: the plug-in holds a reference to
// this host and must be gone before the host is.
struct Instance
{
    ClapHost host;
    std::unique_ptr<ClapPlugin> plugin;
};

// A plug-in created and initialised by a host of its own; null plugin (with a test failure
// naming the reason) when that fails.
std::unique_ptr<Instance> createInstance(const char* id = stereoId)
{
    // On the heap, so the host keeps its address when the instance is returned; the plug-in was
    // handed a pointer into it and `ClapHost` cannot be copied anyway.
    auto instance = std::make_unique<Instance>();
    std::string error;
    // When the module failed to load, `plugin` stays null and `error` already holds the load
    // reason from `sharedModule`.
    if (const auto* module = sharedModule(error))
        instance->plugin = ClapPlugin::create(*module, instance->host, id, error);
    // EXPECT rather than ASSERT because this helper returns a value; callers stop the test with
    // `ASSERT_CREATED`.
    EXPECT_NE(instance->plugin, nullptr) << error;
    return instance;
}

// A macro because ASSERT_* only returns from the function it is written in; in a helper it would
// return from the helper and let the test go on. It also requires the params and state extensions,
// which most tests call without further checks.
#define ASSERT_CREATED(instance)                                                                   \
    ASSERT_NE((instance)->plugin, nullptr);                                                        \
    ASSERT_NE((instance)->plugin->params(), nullptr);                                              \
    ASSERT_NE((instance)->plugin->state(), nullptr)

// Aborts the process, naming what hung, when it does not return in time: a plug-in call that
// never returns would otherwise only show as the whole executable timing out.
class Watchdog
{
public:
    // `thread` is the last member, so `what`, the mutex, the condition variable and `done` are all
    // constructed before `watch` starts running on it.
    Watchdog(std::string what, std::chrono::seconds limit)
        : what(std::move(what)), thread([this, limit] { watch(limit); })
    {
    }
    ~Watchdog()
    {
        {
            // `done` is set under the lock, so the watcher cannot check the predicate, miss this
            // notify and then sleep out the whole limit.
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_one();
        // Joined before the members are destroyed, since the watching thread still uses the mutex
        // and condition variable.
        thread.join();
    }

private:
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate form rechecks `done` after spurious wakeups and returns false only when
        // the limit passed with `done` still false.
        if (!finished.wait_for(lock, limit, [this] { return done; }))
        {
            std::fprintf(stderr, "%s did not return within %lld s\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            // A hung plug-in call cannot be interrupted, so the process ends right after naming it
            // instead of letting the test wait forever.
            std::abort();
        }
    }

    std::string what;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

// ---------------------------------------------------------------------------------------------
// What the module offers

struct DescriptorExpectation
{
    // Position of the descriptor in the factory.
    uint32_t index;
    const char* id;
    const char* name;
    uint32_t channels;
    // A feature the descriptor must list; `otherLayoutFeature` is one it must not list.
    const char* layoutFeature;
    const char* otherLayoutFeature;
};

// In factory order; also the parameter list for the per-plug-in suite.
const DescriptorExpectation descriptors[] = {
    {0, stereoId, "Tarvel", 2, "stereo", "mono"},
    {1, monoId, "Tarvel Mono", 1, "mono", "stereo"},
};

std::vector<std::string> featuresOf(const clap_plugin_descriptor_t& descriptor)
{
    std::vector<std::string> features;
    // The features array ends at a null entry; a null array pointer yields an empty list.
    for (const char* const* feature = descriptor.features; feature && *feature; ++feature)
        features.emplace_back(*feature);
    return features;
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(ClapModule, LoadsThroughClapEntryAndDescribesBothPlugins)
{
    std::string error;
    const auto* module = sharedModule(error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_TRUE(clap_version_is_compatible(module->entry().clap_version));
    // An unknown factory id must yield null.
    EXPECT_EQ(module->entry().get_factory("example.no-such-factory"), nullptr);
    const auto* factory = module->factory();
    ASSERT_NE(factory, nullptr);
    // ASSERT, since the loop below reads both descriptors by index.
    ASSERT_EQ(factory->get_plugin_count(factory), 2u);

    for (const auto& expected : descriptors)
    {
        SCOPED_TRACE(expected.id);
        const auto* descriptor = factory->get_plugin_descriptor(factory, expected.index);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(clap_version_is_compatible(descriptor->clap_version));
        EXPECT_STREQ(descriptor->id, expected.id);
        EXPECT_STREQ(descriptor->name, expected.name);
        EXPECT_STREQ(descriptor->vendor, "Quenbrook");
        EXPECT_STREQ(descriptor->url, "https://quenbrook.example");
        EXPECT_STREQ(descriptor->version, "3.0.0");
        const auto features = featuresOf(*descriptor);
        for (const char* feature : {"audio-effect", "equalizer", expected.layoutFeature})
            EXPECT_TRUE(contains(features, feature)) << feature;
        EXPECT_FALSE(contains(features, expected.otherLayoutFeature));
    }
    // Index 2 is one past the two plug-ins and must yield null.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 2), nullptr);
    ClapHost host;
    // An id the factory does not offer must be refused with null.
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "example.quenbrook.other"), nullptr);
}

// Lets gtest print the plug-in id in failure messages instead of the struct's raw bytes.
void PrintTo(const DescriptorExpectation& expected, std::ostream* stream)
{
    *stream << expected.id;
}

class ClapEachPlugin : public ::testing::TestWithParam<DescriptorExpectation>
{
};

TEST_P(ClapEachPlugin, OffersItsExtensionsAndNoNotePorts)
{
    const auto& expected = GetParam();
    const auto instance = createInstance(expected.id);
    ASSERT_CREATED(instance);
    auto& plugin = *instance->plugin;

    const auto* ports =
        static_cast<const clap_plugin_audio_ports_t*>(plugin.extension(CLAP_EXT_AUDIO_PORTS));
    ASSERT_NE(ports, nullptr);
    // Each direction has exactly one main port whose channel count and port type match the layout,
    // and whose `in_place_pair` names the port of the opposite direction.
    for (const bool isInput : {true, false})
    {
        SCOPED_TRACE(isInput ? "input" : "output");
        ASSERT_EQ(ports->count(&plugin.plugin(), isInput), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(ports->get(&plugin.plugin(), 0, isInput, &info));
        EXPECT_EQ(info.channel_count, expected.channels);
        EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_STREQ(info.port_type, expected.channels == 2 ? CLAP_PORT_STEREO : CLAP_PORT_MONO);
        clap_audio_port_info_t other{};
        ASSERT_TRUE(ports->get(&plugin.plugin(), 0, !isInput, &other));
        EXPECT_EQ(info.in_place_pair, other.id) << "in-place processing is allowed";
        // Index 1 lies past the only port in either direction.
        EXPECT_FALSE(ports->get(&plugin.plugin(), 1, isInput, &info));
    }

    // The note-ports extension is optional; if the plug-in offers it, it must report no ports
    // either way.
    if (const auto* notes =
            static_cast<const clap_plugin_note_ports_t*>(plugin.extension(CLAP_EXT_NOTE_PORTS)))
    {
        EXPECT_EQ(notes->count(&plugin.plugin(), true), 0u);
        EXPECT_EQ(notes->count(&plugin.plugin(), false), 0u);
    }

    const auto* latencyExtension =
        static_cast<const clap_plugin_latency_t*>(plugin.extension(CLAP_EXT_LATENCY));
    ASSERT_NE(latencyExtension, nullptr);
    // Latency is read after activation, since the format allows the query only while the plug-in
    // is being activated or is active.
    ASSERT_TRUE(plugin.activate(rate, 512));
    EXPECT_EQ(latencyExtension->get(&plugin.plugin()), latency);

    // The editor lives in the host's X11 window; it cannot float.
    const auto* gui = static_cast<const clap_plugin_gui_t*>(plugin.extension(CLAP_EXT_GUI));
    ASSERT_NE(gui, nullptr);
    // The second argument asks about a floating window: X11 must be accepted embedded and refused
    // floating.
    EXPECT_TRUE(gui->is_api_supported(&plugin.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(&plugin.plugin(), CLAP_WINDOW_API_X11, true));
    for (const char* api : {CLAP_WINDOW_API_WIN32, CLAP_WINDOW_API_COCOA, CLAP_WINDOW_API_WAYLAND})
        EXPECT_FALSE(gui->is_api_supported(&plugin.plugin(), api, false)) << api;
    const char* preferred = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(&plugin.plugin(), &preferred, &floating));
    EXPECT_STREQ(preferred, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);

    // The host counts calls to its main-thread functions made on other threads; everything here
    // ran on the main thread, so any count is the plug-in calling from the wrong thread.
    EXPECT_EQ(instance->host.mainThreadCallsFromElsewhere, 0);
}

// Test names take the layout feature, giving the suffixes "stereo" and "mono".
INSTANTIATE_TEST_SUITE_P(Plugins, ClapEachPlugin, ::testing::ValuesIn(descriptors),
                         [](const auto& info) { return std::string(info.param.layoutFeature); });

// ---------------------------------------------------------------------------------------------
// Parameters

struct ParameterExpectation
{
    clap_id id;
    const char* name;
    double minimum, maximum, defaultValue;
    uint32_t flags;
};

// Continuous parameters need only be automatable; the selectors and the bypass are stepped as
// well.
constexpr uint32_t automatable = CLAP_PARAM_IS_AUTOMATABLE;
constexpr uint32_t stepped = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE;
// In the order the plug-in lists them, checked by index against `get_info`.
const ParameterExpectation parameters[] = {
    {eqIn, "EQIn", 0, 1, 1, stepped},
    {lowFreq, "LowFreq", 0, 4, 2, stepped},
    {lowBoost, "LowBoost", 0, 10, 0, automatable},
    {midFreq, "MidFreq", 0, 10, 5, stepped},
    {midCut, "MidCut", 0, 10, 0, automatable},
    {hiFreq, "HiFreq", 0, 4, 2, stepped},
    {hiBoost, "HiBoost", 0, 10, 0, automatable},
    {level, "Pow", -10, 10, 0, automatable},
    {bypass, "Bypass", 0, 1, 0, stepped | CLAP_PARAM_IS_BYPASS},
};

// The flags a host acts on; others (hidden, read-only, modulatable...) must be clear.
constexpr uint32_t checkedFlags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE |
                                  CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_HIDDEN |
                                  CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_PERIODIC;

TEST(ClapParameters, ListsTheNineInOrderWithStableIdsRangesDefaultsAndFlags)
{
    const auto instance = createInstance();
    ASSERT_CREATED(instance);
    auto& plugin = *instance->plugin;
    const auto* params = plugin.params();
    // Nine parameters, one entry per row of the table.
    ASSERT_EQ(params->count(&plugin.plugin()), std::size(parameters));

    for (uint32_t index = 0; index < std::size(parameters); ++index)
    {
        const auto& expected = parameters[index];
        SCOPED_TRACE(expected.name);
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(&plugin.plugin(), index, &info));
        EXPECT_EQ(info.id, expected.id);
        EXPECT_STREQ(info.name, expected.name);
        EXPECT_EQ(info.min_value, expected.minimum);
        EXPECT_EQ(info.max_value, expected.maximum);
        EXPECT_EQ(info.default_value, expected.defaultValue);
        // Flags outside `checkedFlags` are masked off; hidden, read-only and periodic are inside
        // the mask but in no expected value, so any of them set fails.
        EXPECT_EQ(info.flags & checkedFlags, expected.flags);
        // A fresh instance must report each parameter at its default.
        EXPECT_EQ(plugin.value(expected.id), expected.defaultValue);
    }
    clap_param_info_t info{};
    // Index 9 is one past the last parameter.
    EXPECT_FALSE(params->get_info(&plugin.plugin(), std::size(parameters), &info));
    // Ids 0 and 10 lie just outside the used range 1 to 9, so no value may be reported for them.
    EXPECT_FALSE(plugin.value(0).has_value());
    EXPECT_FALSE(plugin.value(10).has_value());
}

struct TextCase
{
    clap_id id;
    double value;
    const char* text;
    // What `text` must read back as; in the typed cases `value` is unused and left at 0.
    double valueFromText;
};

// Amounts show two decimals; the level one, and "Off" at its lowest position only, as the
// VST3 shows it.
const TextCase continuousTexts[] = {
    {lowBoost, 0.0, "0.00", 0.0}, {lowBoost, 0.05, "0.05", 0.05}, {midCut, 3.3, "3.30", 3.3},
    {hiBoost, 5.5, "5.50", 5.5},  {midCut, 9.99, "9.99", 9.99},   {hiBoost, 10.0, "10.00", 10.0},
    {level, -10.0, "Off", -10.0}, {level, -9.9, "-9.9", -9.9},    {level, -9.0, "-9.0", -9.0},
    {level, -3.0, "-3.0", -3.0},  {level, 0.0, "0.0", 0.0},       {level, 2.5, "2.5", 2.5},
    {level, 10.0, "10.0", 10.0},
};

// Selectors' entries come from the expectations the other hosts check, by name.
const std::vector<const char*>& entriesOf(const char* name)
{
    // Looked up by name; continuous parameters have no entries there and get the empty list.
    for (const auto& expected : HostTest::expectedParameters())
        if (std::strcmp(expected.name, name) == 0)
            return expected.entries;
    // Static, so the returned reference outlives the call.
    static const std::vector<const char*> none;
    return none;
}

TEST(ClapParameters, EveryEntryAndATableOfAmountsRoundTripThroughTheirTexts)
{
    const auto instance = createInstance();
    ASSERT_CREATED(instance);
    const auto& plugin = *instance->plugin;

    for (const auto& parameter : parameters)
    {
        const auto& entries = entriesOf(parameter.name);
        // The entry's index is the stepped parameter's plain value: the i-th text must be shown
        // for value i and read back as exactly i.
        for (size_t entry = 0; entry < entries.size(); ++entry)
        {
            SCOPED_TRACE(std::string(parameter.name) + " " + entries[entry]);
            const auto text = plugin.valueToText(parameter.id, static_cast<double>(entry));
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, entries[entry]);
            EXPECT_EQ(plugin.textToValue(parameter.id, *text), static_cast<double>(entry));
        }
    }
    // The bypass has no entries of its own to expect: its two texts differ and read back.
    const auto bypassOff = plugin.valueToText(bypass, 0.0),
               bypassOn = plugin.valueToText(bypass, 1.0);
    ASSERT_TRUE(bypassOff.has_value() && bypassOn.has_value());
    EXPECT_NE(*bypassOff, *bypassOn);
    EXPECT_EQ(plugin.textToValue(bypass, *bypassOff), 0.0);
    EXPECT_EQ(plugin.textToValue(bypass, *bypassOn), 1.0);

    // Each amount becomes its shown text and back within 1e-5; for example level at -10 shows
    // "Off", and "Off" must read back as -10.
    for (const auto& c : continuousTexts)
    {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.value));
        const auto text = plugin.valueToText(c.id, c.value);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
        const auto back = plugin.textToValue(c.id, *text);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(*back, c.valueFromText, 1e-5);
    }
}

// What a user types in a host's value field: the parameter's texts without their decoration
// are taken, nonsense is refused rather than read as some value.
TEST(ClapParameters, TypedTextsAreReadOrRefused)
{
    const auto instance = createInstance();
    ASSERT_CREATED(instance);
    const auto& plugin = *instance->plugin;

    // Texts a user types: a bare number for an amount or the level, and a selector entry that must
    // read as its position, 1.0 here.
    const TextCase typed[] = {
        {midCut, 0, "7.5", 7.5}, {level, 0, "-5", -5.0}, {hiFreq, 0, "2 KCS", 1.0}};
    for (const auto& c : typed)
        EXPECT_EQ(plugin.textToValue(c.id, c.text), c.valueFromText) << c.text;

    // Refused: a frequency that is not a LowFreq entry, an empty text, words, and id 10, which
    // names no parameter.
    const std::pair<clap_id, const char*> refused[] = {
        {lowFreq, "650 CPS"}, {hiFreq, ""}, {lowBoost, "banana"}, {10, "1.0"}};
    for (const auto& [id, text] : refused)
        EXPECT_FALSE(plugin.textToValue(id, text).has_value()) << id << " '" << text << "'";
}

// A host's display field may be short: the plug-in writes no further than it is told.
TEST(ClapParameters, ValueTextStaysInsideAShortBuffer)
{
    const auto instance = createInstance();
    ASSERT_CREATED(instance);
    const auto& plugin = *instance->plugin;
    // The whole buffer is filled with '#' as a sentinel; only the first 4 bytes are offered, so
    // every byte from index 4 on must still be '#' afterwards.
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    const uint32_t capacity = 4;
    const bool written =
        plugin.params()->value_to_text(&plugin.plugin(), midFreq, 10.0, buffer, capacity);
    // A terminator inside the offered bytes is required only if the plug-in reports the text as
    // written; a refusal still has to leave the sentinels untouched.
    if (written)
    {
        EXPECT_NE(std::memchr(buffer, '\0', capacity), nullptr) << "not terminated";
    }
    for (size_t i = capacity; i < sizeof(buffer); ++i)
        EXPECT_EQ(buffer[i], '#') << "wrote byte " << i;
}

// ---------------------------------------------------------------------------------------------
// Rendering

struct Setting
{
    // One value given three ways: the CLAP id, the renderer's parameter name and its text, and the
    // plain value that id takes.
    clap_id id;
    const char* rendererId;
    const char* rendererText; // what tarvel-render --set takes for the same value
    double plain;
};

// Every setting as a change at sample 0, for `flush` before activation or for the first block of a
// render.
std::vector<ParamChange> changesAtStart(const std::vector<Setting>& settings)
{
    std::vector<ParamChange> changes;
    for (const auto& setting : settings)
        changes.push_back({0, setting.id, setting.plain});
    return changes;
}

// Every parameter but the bypass moved off its default.
const std::vector<Setting> everyParameterMoved{
    {eqIn, "EQIn", "On", 1.0},          {lowFreq, "LowFreq", "700 CPS", 3.0},
    {lowBoost, "LowBoost", "6.5", 6.5}, {midFreq, "MidFreq", "3000 CPS", 7.0},
    {midCut, "MidCut", "4", 4.0},       {hiFreq, "HiFreq", "4 KCS", 3.0},
    {hiBoost, "HiBoost", "5.5", 5.5},   {level, "Pow", "-3", -3.0}};

struct RenderCase
{
    const char* name;
    const char* pluginId;
    double sampleRate;
    std::vector<Setting> settings;
};

// Built once, so the three cases live as long as the instantiated suite uses them.
const std::vector<RenderCase>& renderCases()
{
    static const std::vector<RenderCase> all{
        {"EveryParameterMoved", stereoId, rate, everyParameterMoved},
        {"EqualiserOutLevelOff",
         stereoId,
         rate,
         {{eqIn, "EQIn", "Off", 0.0},
          {hiBoost, "HiBoost", "8", 8.0},
          {level, "Pow", "Off", -10.0}}},
        {"MonoPlugin",
         monoId,
         rate,
         {{lowFreq, "LowFreq", "300 CPS", 1.0},
          {lowBoost, "LowBoost", "3", 3.0},
          {midCut, "MidCut", "2.5", 2.5},
          {hiBoost, "HiBoost", "7", 7.0},
          {level, "Pow", "2", 2.0}}},
    };
    return all;
}

Audio testSignal(int numChannels, int numSamples, double sampleRate)
{
    // The shared test signal as a JUCE buffer, copied channel by channel; it must have at least
    // `numChannels` channels.
    const auto signal = HostTest::makeTestSignal(numSamples, sampleRate);
    Audio audio(static_cast<size_t>(numChannels));
    for (int channel = 0; channel < numChannels; ++channel)
        audio[static_cast<size_t>(channel)].assign(signal.getReadPointer(channel),
                                                   signal.getReadPointer(channel) + numSamples);
    return audio;
}

juce::AudioBuffer<float> toBuffer(const Audio& audio)
{
    // The length comes from the first channel, since every channel holds the same number of
    // samples.
    juce::AudioBuffer<float> buffer(static_cast<int>(audio.size()),
                                    static_cast<int>(audio.front().size()));
    for (size_t channel = 0; channel < audio.size(); ++channel)
        buffer.copyFrom(static_cast<int>(channel), 0, audio[channel].data(),
                        static_cast<int>(audio[channel].size()));
    return buffer;
}

// tarvel-render on the same input and settings; its output is aligned to its input. Empty,
// with a test failure, when the renderer fails.
Audio renderWithRenderer(const Audio& input, double sampleRate,
                         const std::vector<Setting>& settings)
{
    // Both files are deleted when these objects go out of scope.
    juce::TemporaryFile in{".wav"}, out{".wav"};
    EXPECT_TRUE(HostTest::writeFloatWav(in.getFile(), toBuffer(input), sampleRate));
    juce::StringArray arguments{TARVEL_RENDER, "-q", "--bits", "32"};
    for (const auto& setting : settings)
        arguments.addArray(
            {"--set", juce::String(setting.rendererId) + "=" + setting.rendererText});
    // The renderer reads the input file and writes the output file, after its `--set` options.
    arguments.addArray({in.getFile().getFullPathName(), out.getFile().getFullPathName()});
    const auto failure = HostTest::runToEnd(arguments);
    EXPECT_EQ(failure, "");
    const auto rendered = HostTest::readWav(out.getFile());
    // The rendered file's channels copied out, so it compares with the hosted output in the same
    // form.
    Audio audio(static_cast<size_t>(rendered.getNumChannels()));
    for (int channel = 0; channel < rendered.getNumChannels(); ++channel)
        audio[static_cast<size_t>(channel)].assign(rendered.getReadPointer(channel),
                                                   rendered.getReadPointer(channel) +
                                                       rendered.getNumSamples());
    return audio;
}

// The largest difference of `hosted`, which carries the latency, from the aligned `reference`;
// and the reference's peak, which must show it is not silence.
void expectEqualsAfterLatency(const Audio& hosted, const Audio& reference)
{
    // A sample n of the reference matches hosted sample n + latency; with latency L the first L
    // hosted samples are the delay and the last L reference samples have no partner, so both are
    // skipped.
    ASSERT_EQ(hosted.size(), reference.size());
    float largest = 0.0f, peak = 0.0f;
    for (size_t channel = 0; channel < hosted.size(); ++channel)
    {
        ASSERT_EQ(hosted[channel].size(), reference[channel].size());
        for (size_t n = 0; n + latency < hosted[channel].size(); ++n)
        {
            peak = std::max(peak, std::abs(reference[channel][n]));
            largest =
                std::max(largest, std::abs(hosted[channel][n + latency] - reference[channel][n]));
        }
    }
    // The peak is taken over the compared span only, so a reference that is silent there cannot
    // pass by matching silence.
    EXPECT_GT(peak, 0.01f) << "the reference is silent";
    EXPECT_LE(largest, 1e-6f);
}

// The two must have the same channels and lengths; no shape check is made.
float largestDifference(const Audio& a, const Audio& b)
{
    float largest = 0.0f;
    for (size_t channel = 0; channel < a.size(); ++channel)
        for (size_t n = 0; n < a[channel].size(); ++n)
            largest = std::max(largest, std::abs(a[channel][n] - b[channel][n]));
    return largest;
}

// Shows the case name in failure messages.
void PrintTo(const RenderCase& c, std::ostream* stream)
{
    *stream << c.name;
}

class ClapRender : public ::testing::TestWithParam<RenderCase>
{
};

// The values are set while the plug-in is inactive, as a host restoring a session does, so the
// render is settled on them from its first sample like the renderer's.
TEST_P(ClapRender, EqualsTheRendererOnTheSameSettings)
{
    const auto& c = GetParam();
    const auto instance = createInstance(c.pluginId);
    ASSERT_CREATED(instance);
    auto& plugin = *instance->plugin;
    // `flush` sets the values while the plug-in is inactive; the loop then checks the host reads
    // them back unchanged.
    plugin.flush(changesAtStart(c.settings));
    for (const auto& setting : c.settings)
        EXPECT_EQ(plugin.value(setting.id), setting.plain) << setting.rendererId;

    // Mono plug-in gets one channel; half a second is 24000 samples at 48 kHz.
    const auto input = testSignal(c.pluginId == monoId ? 1 : 2,
                                  static_cast<int>(0.5 * c.sampleRate), c.sampleRate);
    ASSERT_TRUE(plugin.activate(c.sampleRate, 512));
    // No changes and default options: blocks of 512, separate buffers, one audio thread.
    const auto hosted = plugin.render(input, {}, {});
    EXPECT_EQ(plugin.processErrors, 0);
    expectEqualsAfterLatency(hosted, renderWithRenderer(input, c.sampleRate, c.settings));

    // A second instance left at its defaults; its output must differ by more than 0.01, or an
    // equal output above would prove nothing.
    const auto atDefaults = createInstance(c.pluginId);
    ASSERT_CREATED(atDefaults);
    ASSERT_TRUE(atDefaults->plugin->activate(c.sampleRate, 512));
    EXPECT_GT(largestDifference(atDefaults->plugin->render(input, {}, {}), hosted), 0.01f)
        << "the settings must be audible";
}

INSTANTIATE_TEST_SUITE_P(Settings, ClapRender, ::testing::ValuesIn(renderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// One instance taken through the rates a host offers, deactivated in between; every activation
// sounds like the renderer at that rate.
TEST(ClapActivation, EveryRateRendersLikeTheRenderer)
{
    const auto instance = createInstance();
    ASSERT_CREATED(instance);
    auto& plugin = *instance->plugin;
    plugin.flush(changesAtStart(everyParameterMoved));
    const auto* latencyExtension =
        static_cast<const clap_plugin_latency_t*>(plugin.extension(CLAP_EXT_LATENCY));
    ASSERT_NE(latencyExtension, nullptr);

    // Each activation must be preceded by a deactivation, since the format only activates an
    // inactive plug-in; the loop ends each rate with `deactivate`.
    for (const double sampleRate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        SCOPED_TRACE(std::to_string(sampleRate) + " Hz");
        ASSERT_TRUE(plugin.activate(sampleRate, 512));
        // The latency in samples stays the same at every rate.
        EXPECT_EQ(latencyExtension->get(&plugin.plugin()), latency);
        // A quarter second: 11025 samples at 44.1 kHz, 48000 at 192 kHz.
        const auto input = testSignal(2, static_cast<int>(0.25 * sampleRate), sampleRate);
        const auto hosted = plugin.render(input, {}, {});
        plugin.deactivate();
        expectEqualsAfterLatency(hosted,
                                 renderWithRenderer(input, sampleRate, everyParameterMoved));
    }
    EXPECT_EQ(plugin.processErrors, 0);
    EXPECT_EQ(instance->host.mainThreadCallsFromElsewhere, 0);
}

// ---------------------------------------------------------------------------------------------
// Events inside blocks

constexpr int eventSignalLength = 8192;

// A fresh stereo instance on `everyParameterMoved`, active at 48 kHz.
std::unique_ptr<Instance> activeInstance()
{
    auto instance = createInstance();
    // Returned with a null plugin, so the caller's `ASSERT_CREATED` reports it.
    if (instance->plugin == nullptr)
        return instance;
    // Values flushed before activation, so the render is settled on them from its first sample.
    instance->plugin->flush(changesAtStart(everyParameterMoved));
    EXPECT_TRUE(instance->plugin->activate(rate, 512));
    return instance;
}

struct EventCase
{
    const char* name;
    clap_id id;
    double value;
};

void PrintTo(const EventCase& c, std::ostream* stream)
{
    *stream << c.name << " to " << c.value;
}

class ClapEventInsideABlock : public ::testing::TestWithParam<EventCase>
{
};

// Sample 700 lies inside a block of 512 (at 188) and of 48. Before it the output is the one
// without the event; the change shows from that sample on, within the latency: a plug-in that
// applied the event at its block's start would differ from sample 512, one that waited for the
// next block only from 1024.
TEST_P(ClapEventInsideABlock, ChangesTheOutputFromItsSample)
{
    const auto& c = GetParam();
    // In blocks of 512 this is offset 188 of the second block; in blocks of 48 it is offset 28 of
    // the fifteenth.
    constexpr uint32_t eventSample = 700;
    const auto input = testSignal(2, eventSignalLength, rate);
    const auto plain = activeInstance();
    const auto changed = activeInstance();
    ASSERT_CREATED(plain);
    ASSERT_CREATED(changed);

    const auto without = plain->plugin->render(input, {}, {});
    std::vector<uint16_t> sentBack;
    const auto with = changed->plugin->render(input, {{eventSample, c.id, c.value}}, {}, &sentBack);

    // Starts at the signal length, so if no sample differs it stays at 8192 and the upper bound
    // fails unless 700 + 2 × latency reaches that far.
    size_t firstDifference = eventSignalLength;
    for (size_t channel = 0; channel < with.size(); ++channel)
        for (size_t n = 0; n < with[channel].size(); ++n)
            if (with[channel][n] != without[channel][n])
                firstDifference = std::min(firstDifference, n);
    EXPECT_GE(firstDifference, eventSample);
    // A change applied at its block's start would first show at 512, below the lower bound; one
    // held to the next block would show from 1024.
    EXPECT_LE(firstDifference, eventSample + 2 * latency);
    EXPECT_EQ(changed->plugin->value(c.id), c.value) << "the host's view of the value";
    // The host's own change must not come back among the plug-in's outgoing events as a parameter
    // value.
    EXPECT_TRUE(std::find(sentBack.begin(), sentBack.end(), CLAP_EVENT_PARAM_VALUE) ==
                sentBack.end())
        << "the host's own change was sent back to it as the plug-in's";
}

// One amount, the level, a selector and the bypass, each moved far enough to change the sound.
const EventCase eventCases[] = {{"Level", level, 6.0},
                                {"LowBoost", lowBoost, 9.0},
                                {"EqualiserOut", eqIn, 0.0},
                                {"Bypass", bypass, 1.0}};

INSTANTIATE_TEST_SUITE_P(Parameters, ClapEventInsideABlock, ::testing::ValuesIn(eventCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Changes inside blocks, two at one sample, one on a block boundary (1536 is 3 x 512 and
// 32 x 48): however a host cuts the audio into blocks, lays out its buffers or picks its
// audio threads, the result is the same.
TEST(ClapEvents, SameOutputWhateverTheBlocksBuffersAndAudioThreads)
{
    // Sorted by sample, as events in a block must be; two fall on sample 4000, and 1536 lies on a
    // block boundary for both 512 and 48.
    const std::vector<ParamChange> changes{
        {700, lowBoost, 9.0}, {1536, level, 4.0},  {2100, eqIn, 0.0},   {2900, bypass, 1.0},
        {3333, bypass, 0.0},  {4000, eqIn, 1.0},   {4000, midCut, 8.0}, {5001, midFreq, 2.0},
        {6000, level, -10.0}, {7000, hiBoost, 0.0}};
    const auto input = testSignal(2, eventSignalLength, rate);

    const auto referenceInstance = activeInstance();
    ASSERT_CREATED(referenceInstance);
    // The reference cut into blocks of 512 with separate buffers on one audio thread.
    const auto reference = referenceInstance->plugin->render(input, changes, {});
    const auto withoutChangesInstance = activeInstance();
    ASSERT_CREATED(withoutChangesInstance);
    // The changes must make an audible difference, or matching the reference would prove nothing.
    EXPECT_GT(largestDifference(reference, withoutChangesInstance->plugin->render(input, {}, {})),
              0.01f)
        << "the changes must be audible";

    struct Variant
    {
        const char* name;
        RenderOptions options;
    };
    // Options in the order block size, in place, new thread per block; 333 divides neither 512 nor
    // 1536, and blocks of 1 put every change at offset 0.
    const Variant variants[] = {{"blocks of 48, in place", {48, true, false}},
                                {"blocks of 333, a new audio thread for each", {333, false, true}},
                                {"blocks of 1", {1, false, false}}};
    for (const auto& variant : variants)
    {
        SCOPED_TRACE(variant.name);
        const auto instance = activeInstance();
        ASSERT_CREATED(instance);
        // Up to 1e-6 from the reference, whatever the block layout.
        EXPECT_LE(
            largestDifference(instance->plugin->render(input, changes, variant.options), reference),
            1e-6f);
        EXPECT_EQ(instance->plugin->processErrors, 0);
        EXPECT_EQ(instance->host.mainThreadCallsFromElsewhere, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// State

// The VST3 is TarvelProcessor: its chunk for values given as the texts a user types.
std::vector<uint8_t> vst3Chunk(const std::vector<Setting>& settings,
                               const std::vector<uint8_t>* restored = nullptr)
{
    // A new processor for every chunk, so no values carry over from an earlier call.
    const auto processor = QBK::TarvelProcessor::create();
    for (const auto& setting : settings)
    {
        auto* parameter = processor->findParameter(setting.rendererId);
        EXPECT_NE(parameter, nullptr) << setting.rendererId;
        if (parameter != nullptr)
            parameter->setValueNotifyingHost(parameter->getValueForText(setting.rendererText));
    }
    // The chunk is applied after the settings, so the result is what the VST3 makes of those bytes
    // starting from these values, just as `loadIntoMovedInstance` starts the CLAP from
    // `exactSettings`.
    if (restored != nullptr)
        processor->setStateInformation(restored->data(), static_cast<int>(restored->size()));
    juce::MemoryBlock chunk;
    processor->getStateInformation(chunk);
    const auto* bytes = static_cast<const uint8_t*>(chunk.getData());
    // The chunk's bytes copied into a vector so they compare directly with the CLAP's saved state.
    return {bytes, bytes + chunk.getSize()};
}

// Values whose plain and normalised forms are exact in binary, so both formats hold the very
// same numbers.
const std::vector<Setting> exactSettings{
    {eqIn, "EQIn", "Off", 0.0},         {lowFreq, "LowFreq", "1000 CPS", 4.0},
    {lowBoost, "LowBoost", "2.5", 2.5}, {midFreq, "MidFreq", "200 CPS", 0.0},
    {midCut, "MidCut", "7.5", 7.5},     {hiFreq, "HiFreq", "1.5 KCS", 0.0},
    {hiBoost, "HiBoost", "5", 5.0},     {level, "Pow", "-5", -5.0}};

// A missing value becomes NaN; since NaN never equals NaN, two maps holding one compare unequal
// and the test fails.
std::map<clap_id, double> valuesOf(const ClapPlugin& plugin)
{
    std::map<clap_id, double> values;
    for (const auto& parameter : parameters)
        values[parameter.id] = plugin.value(parameter.id).value_or(NAN);
    return values;
}

TEST(ClapState, BytesAreTheVst3ChunkForTheSameValues)
{
    const std::pair<const char*, std::vector<Setting>> cases[] = {
        {"fresh", {}}, {"every parameter moved", exactSettings}};
    for (const auto& [name, settings] : cases)
    {
        SCOPED_TRACE(name);
        const auto instance = createInstance();
        ASSERT_CREATED(instance);
        // An empty settings list flushes nothing and leaves the defaults.
        instance->plugin->flush(changesAtStart(settings));
        const auto expected = vst3Chunk(settings);
        if (settings.empty())
        {
            // The fresh chunk's size is checked too, so both formats cannot drift together to a
            // different chunk.
            EXPECT_EQ(expected.size(), 313u);
        }
        EXPECT_EQ(instance->plugin->saveState(), expected);
        // A stream taking at most 5 bytes per write must produce the same bytes as one taking them
        // all at once.
        EXPECT_EQ(instance->plugin->saveState(5), expected) << "through a stream taking 5 bytes";
    }
}

TEST(ClapState, TheVst3ChunkLoadsWithItsValuesAndSavesAsItself)
{
    const auto chunk = vst3Chunk(exactSettings);
    // Unlimited reads, reads of at most 7 bytes, and single-byte reads.
    for (const size_t bytesPerRead : {std::numeric_limits<size_t>::max(), size_t{7}, size_t{1}})
    {
        SCOPED_TRACE("reads of at most " + std::to_string(bytesPerRead) + " bytes");
        const auto instance = createInstance();
        ASSERT_CREATED(instance);
        ASSERT_TRUE(instance->plugin->loadState(chunk, bytesPerRead));
        for (const auto& setting : exactSettings)
            EXPECT_EQ(instance->plugin->value(setting.id), setting.plain) << setting.rendererId;
        // Saving right after the load must give back the very chunk that was loaded.
        EXPECT_EQ(instance->plugin->saveState(), chunk);
    }
}

TEST(ClapState, SavedStateLoadsIntoAFreshInstanceWithTheSameValuesAndSound)
{
    const auto input = testSignal(2, eventSignalLength, rate);
    const auto first = createInstance();
    ASSERT_CREATED(first);
    // The saved state holds every parameter but the bypass moved.
    first->plugin->flush(changesAtStart(everyParameterMoved));
    const auto saved = first->plugin->saveState();
    ASSERT_TRUE(saved.has_value());

    const auto second = createInstance();
    ASSERT_CREATED(second);
    ASSERT_TRUE(second->plugin->loadState(*saved));
    // The values are compared before either instance is activated.
    EXPECT_EQ(valuesOf(*second->plugin), valuesOf(*first->plugin));

    ASSERT_TRUE(first->plugin->activate(rate, 512));
    ASSERT_TRUE(second->plugin->activate(rate, 512));
    const auto firstOutput = first->plugin->render(input, {}, {});
    // Both instances render with the same settings, so their outputs must be equal sample for
    // sample.
    EXPECT_EQ(second->plugin->render(input, {}, {}), firstOutput);
    // A third instance at its defaults must sound different, or the equal outputs above prove
    // nothing.
    const auto fresh = createInstance();
    ASSERT_CREATED(fresh);
    ASSERT_TRUE(fresh->plugin->activate(rate, 512));
    EXPECT_GT(largestDifference(fresh->plugin->render(input, {}, {}), firstOutput), 0.01f)
        << "the state must be audible";
}

std::vector<uint8_t> fileBytes(const juce::File& file)
{
    juce::MemoryBlock data;
    // A file that cannot be read fails the test and yields an empty vector.
    EXPECT_TRUE(file.loadFileAsData(data)) << file.getFullPathName();
    const auto* bytes = static_cast<const uint8_t*>(data.getData());
    return {bytes, bytes + data.getSize()};
}

// Loads `bytes` into a fresh instance holding `exactSettings`; the watchdog bounds the time.
struct LoadOutcome
{
    // Whether `loadState` reported success.
    bool accepted;
    // The saved state just before the load and just after it; equal bytes mean the load changed
    // nothing.
    std::vector<uint8_t> before, after;
};

LoadOutcome loadIntoMovedInstance(const std::string& what, const std::vector<uint8_t>& bytes,
                                  size_t readErrorAt = std::numeric_limits<size_t>::max())
{
    const auto instance = createInstance();
    // Returns accepted false with an empty `before`, which the damaged-input test then reports.
    if (instance->plugin == nullptr)
        return {};
    instance->plugin->flush(changesAtStart(exactSettings));
    LoadOutcome outcome{};
    outcome.before = instance->plugin->saveState().value_or(std::vector<uint8_t>{});
    {
        // Only the load itself is bounded: the watchdog lives to the end of this block.
        const Watchdog watchdog("loading " + what, std::chrono::seconds(20));
        outcome.accepted =
            instance->plugin->loadState(bytes, std::numeric_limits<size_t>::max(), readErrorAt);
    }
    // An instance that saves nothing gives an empty vector, which can never equal a nonempty
    // `before`.
    outcome.after = instance->plugin->saveState().value_or(std::vector<uint8_t>{});
    return outcome;
}

// Damaged chunks are refused and change nothing: the one found outside that hangs a naive XML
// reader, a chunk cut short, noise, nothing at all, and a host stream that breaks.
TEST(ClapState, DamagedInputIsRefusedAndChangesNothing)
{
    const auto fresh = vst3Chunk({});
    // Fixed seed, so the 4096 noise bytes are the same on every run.
    std::mt19937 generator(33);
    std::vector<uint8_t> noise(4096);
    for (auto& byte : noise)
        byte = static_cast<uint8_t>(generator());

    struct Damaged
    {
        std::string name;
        std::vector<uint8_t> bytes;
        size_t readErrorAt;
    };
    const Damaged cases[] = {
        {"the chunk that hangs an XML reader",
         fileBytes(
             juce::File(TARVEL_HOST_TEST_DATA).getChildFile("state-chunk-hangs-xml-reader.bin")),
         std::numeric_limits<size_t>::max()},
        {"a chunk cut short",
         {fresh.begin(), fresh.begin() + 100},
         std::numeric_limits<size_t>::max()},
        {"noise", noise, std::numeric_limits<size_t>::max()},
        {"nothing", {}, std::numeric_limits<size_t>::max()},
        {"a stream failing after 100 bytes", fresh, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto outcome = loadIntoMovedInstance(c.name, c.bytes, c.readErrorAt);
        // Every case must be refused, and the state saved before must come back unchanged.
        EXPECT_FALSE(outcome.accepted);
        EXPECT_FALSE(outcome.before.empty());
        EXPECT_EQ(outcome.after, outcome.before);
    }
}

// The state fuzzer's inputs: whatever the CLAP makes of them, in bounded time, is what the
// VST3 makes of them, so that a session restores the same in either format; what it refuses
// leaves the values as they were.
TEST(ClapState, FuzzInputsRestoreAsTheVst3RestoresThem)
{
    int files = 0;
    for (const char* folder : {"fuzz/corpus/state", "fuzz/regression/state"})
    {
        for (const auto& file : juce::File(TARVEL_SOURCE_DIR)
                                    .getChildFile(folder)
                                    .findChildFiles(juce::File::findFiles, false))
        {
            // Folder and file name, so a failure names the input file.
            const std::string name = (folder + ("/" + file.getFileName())).toStdString();
            SCOPED_TRACE(name);
            const auto bytes = fileBytes(file);
            const auto outcome = loadIntoMovedInstance(name, bytes);
            // Compared whether accepted or not: the VST3 starts from the same values and loads the
            // same bytes.
            EXPECT_EQ(outcome.after, vst3Chunk(exactSettings, &bytes));
            if (!outcome.accepted)
            {
                // A refused input must also leave the values exactly as they were before the load.
                EXPECT_EQ(outcome.after, outcome.before);
            }
            ++files;
        }
    }
    // More than 100 files must have been found, so an empty or missing folder cannot pass
    // silently.
    EXPECT_GT(files, 100);
}

} // namespace
} // namespace ClapTest
