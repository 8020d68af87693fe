// Tarvel's LV2 bundle and the plug-ins a user might pick instead, loaded by one host (JUCE's LV2
// hosting) in one run, each fed white noise with its controls engaged. Reports the thread CPU
// time per block: median and best of several rounds, the plug-ins taking turns in every round
// so that machine load falls on all of them alike.
//
//   tarvel-lv2-side-by-side [rate] [block] [rounds] [blocks per round]
//
// The peers come from Debian's x42-plugins, calf-plugins and zam-plugins (docs/performance.md).
#include "Lv2Ports.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{

// One control to set on a contender: the name is compared with the parameter's display name as the
// host reports it, and the value is on the normalised 0 ... 1 scale that setValue takes.
struct Setting
{
    const char* parameter;
    float normalisedValue;
};

// The uri identifies the plug-in to the LV2 format; channels picks a mono or stereo bus layout and
// is printed as-is in the table.
struct Contender
{
    const char* label;
    juce::String uri;
    int channels;
    std::vector<Setting> settings;
};

// Called twice, once to load and once at exit, where the count is compared with what loaded.
std::vector<Contender> contenders()
{
    return {
        {"Tarvel (this build)",
         QBK::TarvelLv2::pluginUri,
         2,
         {{"LowBoost", 0.6f}, {"MidCut", 0.4f}, {"HiBoost", 0.5f}, {"Pow", 0.6f}}},
        {"x42 fil4 parametric EQ",
         "http://gareus.org/oss/lv2/fil4#stereo",
         2,
         {{"Highpass", 1.0f},
          {"Lowpass", 1.0f},
          {"Lowshelf Gain", 0.6f},
          {"Gain 1", 0.7f},
          {"Gain 2", 0.3f},
          {"Gain 3", 0.65f},
          {"Gain 4", 0.35f},
          {"Highshelf Gain", 0.4f}}},
        {"Calf Saturator (2x)",
         "http://calf.sourceforge.net/plugins/Saturator",
         2,
         {{"Saturation", 0.5f},
          {"Mix", 1.0f},
          {"Amount", 0.6f},
          {"Activate Pre", 1.0f},
          {"Activate Post", 1.0f}}},
        {"Calf Tape Simulator",
         "http://calf.sourceforge.net/plugins/TapeSimulator",
         2,
         {{"Mix", 1.0f},
          {"Speed Simulation", 0.5f},
          {"Noise", 0.3f},
          {"Mechanical", 0.5f},
          {"Magnetical", 1.0f},
          {"Post-Filter", 1.0f}}},
        {"ZamTube (mono)",
         "urn:zamaudio:ZamTube",
         1,
         {{"Tube Drive", 0.5f}, {"Bass", 0.7f}, {"Mids", 0.3f}, {"Treble", 0.6f}}},
    };
}

// CPU time of the calling thread only, so other threads' work and time spent descheduled do not
// inflate a contender's figure.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Everything one contender needs across rounds: noise is the fixed input, buffer is overwritten by
// each processed block, and each round appends one timing.
struct Loaded
{
    Contender contender;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> noise, buffer;
    std::vector<double> microsecondsPerBlock; // one entry per round
};

// A linear search by display name where the first match wins; a name that matches nothing is
// reported and that control stays at its default, so the run goes on rather than stopping.
void applySettings(Loaded& loaded)
{
    for (const Setting& setting : loaded.contender.settings)
    {
        bool found = false;
        for (auto* parameter : loaded.instance->getParameters())
            if (parameter->getName(1024) == setting.parameter)
            {
                parameter->setValue(setting.normalisedValue);
                found = true;
                break;
            }
        if (!found)
            std::fprintf(stderr, "%s: no parameter named '%s'\n", loaded.contender.label,
                         setting.parameter);
    }
}

std::unique_ptr<Loaded> load(juce::LV2PluginFormat& format, const Contender& contender, double rate,
                             int block)
{
    juce::OwnedArray<juce::PluginDescription> types;
    // The URI string stands in for a file here; an empty result means the plug-in is not installed
    // in any searched folder.
    format.findAllTypesForFile(types, contender.uri);
    if (types.isEmpty())
    {
        std::fprintf(stderr, "%s: not found (%s)\n", contender.label, contender.uri.toRawUTF8());
        return nullptr;
    }
    juce::String error;
    // Only the first description found is used.
    auto instance = format.createInstanceFromDescription(*types[0], rate, block, error);
    if (instance == nullptr)
    {
        std::fprintf(stderr, "%s: %s\n", contender.label, error.toRawUTF8());
        return nullptr;
    }
    auto loaded = std::make_unique<Loaded>();
    loaded->contender = contender;
    loaded->instance = std::move(instance);
    // Any channel count other than 1 gets stereo.
    const auto set =
        contender.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    // The layout request's result is not checked, which is why the channel count is read back from
    // the instance below.
    loaded->instance->setBusesLayout(layout);
    // Prepared before the settings are applied, so the controls act on a running instance.
    loaded->instance->prepareToPlay(rate, block);
    applySettings(*loaded);

    // The larger of the input and output counts, so one buffer can carry both directions.
    const int channels = std::max(loaded->instance->getTotalNumInputChannels(),
                                  loaded->instance->getTotalNumOutputChannels());
    loaded->noise.setSize(channels, block);
    loaded->buffer.setSize(channels, block);
    // A fixed seed gives every run the same noise; 0.5 x (2u - 1) keeps samples within -0.5 ...
    // 0.5, e.g. u = 0.75 gives 0.25.
    juce::Random random(17);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < block; ++n)
            loaded->noise.setSample(c, n, 0.5f * (2.0f * random.nextFloat() - 1.0f));
    return loaded;
}

// Returns seconds per block; the noise is recopied inside the timed span because processing works
// in place, and that copy costs every contender the same.
double runBlocks(Loaded& loaded, int blocks)
{
    juce::MidiBuffer midi;
    const double start = threadSeconds();
    for (int b = 0; b < blocks; ++b)
    {
        loaded.buffer.makeCopyOf(loaded.noise, true);
        loaded.instance->processBlock(loaded.buffer, midi);
        // Cleared so that any MIDI a plug-in wrote does not pile up from block to block.
        midi.clear();
    }
    return (threadSeconds() - start) / blocks;
}

// Sorts a copy; with an even count it takes the upper middle, e.g. four values give the third
// smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// JUCE's LV2 host reads ~/.lv2 before anything else and keeps the first copy of a URI it meets;
// a Tarvel installed there would stand in for this build's bundle.
void useEmptyHome()
{
    // mkdtemp replaces the trailing XXXXXX in place; if it fails, HOME is left as it was.
    char folder[] = "/tmp/tarvel-lv2-side-by-side-XXXXXX";
    if (::mkdtemp(folder) != nullptr)
        ::setenv("HOME", folder, 1);
}

} // namespace

int main(int argc, char** argv)
{
    const double rate = argc > 1 ? std::atof(argv[1]) : 48000.0;
    const int block = argc > 2 ? std::atoi(argv[2]) : 512;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 9;
    const int blocksPerRound = argc > 4 ? std::atoi(argv[4]) : 400;

    useEmptyHome();
    // JUCE must be up before the LV2 format is created and used.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::LV2PluginFormat format;
    // The system's LV2 folders are always read; only the build's bundle needs naming.
    format.searchPathsForPlugins(juce::FileSearchPath(TARVEL_LV2_BUNDLE_PARENT), false, false);

    std::vector<std::unique_ptr<Loaded>> loaded;
    for (const Contender& contender : contenders())
        if (auto plugin = load(format, contender, rate, block))
            loaded.push_back(std::move(plugin));

    // About 0.2 s of audio per plug-in, at least one block: 0.2 x 48000 / 512 gives 18 blocks.
    for (auto& plugin : loaded) // warm-up: caches, and Tarvel's section fade
        runBlocks(*plugin, std::max(1, static_cast<int>(0.2 * rate) / block));
    // Each round visits every plug-in in turn, so a burst of machine load lands on all of them
    // rather than on one.
    for (int round = 0; round < rounds; ++round)
        for (auto& plugin : loaded)
            plugin->microsecondsPerBlock.push_back(1e6 * runBlocks(*plugin, blocksPerRound));

    // Audio time one block covers: 512 / 48000 is about 10.7 ms.
    const double blockSeconds = block / rate;
    std::printf("%.0f Hz, %d-sample blocks, white noise, controls engaged; thread CPU time per "
                "block over %d rounds of %d blocks\n\n",
                rate, block, rounds, blocksPerRound);
    std::printf("| plug-in | channels | median us/block | best us/block | real-time factor |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const auto& plugin : loaded)
    {
        const double typical = median(plugin->microsecondsPerBlock);
        const double best = *std::min_element(plugin->microsecondsPerBlock.begin(),
                                              plugin->microsecondsPerBlock.end());
        // Real-time factor is block duration over median CPU time: 10667 us / 50 us prints 213x.
        std::printf("| %s | %d | %.1f | %.1f | %.0fx |\n", plugin->contender.label,
                    plugin->contender.channels, typical, best, 1e6 * blockSeconds / typical);
    }
    // Exits with 1 when any contender failed to load, even though the table still printed.
    return loaded.size() == contenders().size() ? 0 : 1;
}
