#pragma once

// A small CLAP host on the format's C API alone, as a DAW drives a module: load it through
// clap_entry, create a plug-in from its factory, call it on the threads the format names and
// hand it audio, parameter events and state streams. No code of the plug-in is linked here.

#include "clap/entry.h"
#include "clap/events.h"
#include "clap/ext/audio-ports.h"
#include "clap/ext/gui.h"
#include "clap/ext/latency.h"
#include "clap/ext/note-ports.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/ext/thread-check.h"
#include "clap/ext/timer-support.h"
#include "clap/host.h"
#include "clap/plugin-factory.h"
#include "clap/plugin.h"
#include "clap/process.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ClapTest
{

// The module: dlopen'ed and initialised through clap_entry on load, deinitialised and closed
// when destroyed.
class ClapModule
{
public:
    // Null, with the reason in `error`, when the file cannot be opened or initialised.
    static std::unique_ptr<ClapModule> load(const std::string& path, std::string& error);
    ~ClapModule();
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap_plugin_entry_t& entry() const { return *entryPoint; }
    const clap_plugin_factory_t* factory() const;

private:
    ClapModule() = default;

    void* handle = nullptr;
    const clap_plugin_entry_t* entryPoint = nullptr;
};

// The host side a plug-in sees. The thread that creates it is the main thread; a thread is an
// audio thread while an AudioThread object lives on it. Offers thread-check, timer-support and
// the params, latency and state callbacks, counting what the plug-in asks for.
class ClapHost
{
public:
    ClapHost();
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap_host_t* host() const { return &hostStruct; }

    struct AudioThread
    {
        AudioThread();
        ~AudioThread();
        AudioThread(const AudioThread&) = delete;
        AudioThread& operator=(const AudioThread&) = delete;
    };

    bool onMainThread() const { return std::this_thread::get_id() == mainThread; }
    static bool onAudioThread();

    struct Timer
    {
        clap_id id;
        uint32_t periodMs;
    };
    const std::vector<Timer>& timers() const { return registeredTimers; }

    std::atomic<int> callbackRequests{0}, restartRequests{0}, processRequests{0}, flushRequests{0},
        parameterRescans{0}, latencyChanges{0}, dirtyMarks{0};
    // Calls of the host's main-thread functions from another thread.
    std::atomic<int> mainThreadCallsFromElsewhere{0};

private:
    static const void* extension(const clap_host_t* host, const char* id);
    static ClapHost& self(const clap_host_t* host);
    void noteMainThreadCall();

    clap_host_t hostStruct{};
    std::thread::id mainThread;
    std::vector<Timer> registeredTimers;
    clap_id nextTimerId = 1;
};

// A parameter value at a sample: in a whole render, counted from the render's first sample.
struct ParamChange
{
    uint32_t sample;
    clap_id id;
    double value;
};

// Channels of samples.
using Audio = std::vector<std::vector<float>>;

struct RenderOptions
{
    uint32_t blockSize = 512;
    bool inPlace = false;
    // Every block on a thread of its own, as a host with a pool of audio threads may do.
    bool newThreadPerBlock = false;
};

// One plug-in instance, created and initialised on construction; deactivated and destroyed
// with the object. Main-thread calls are made on the calling thread, which must be the host's
// main thread.
class ClapPlugin
{
public:
    // Null, with the reason in `error`, when the factory refuses the id or init fails.
    static std::unique_ptr<ClapPlugin> create(const ClapModule& module, ClapHost& host,
                                              const std::string& id, std::string& error);
    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    const clap_plugin_t& plugin() const { return *instance; }
    const void* extension(const char* id) const { return instance->get_extension(instance, id); }
    const clap_plugin_params_t* params() const;
    const clap_plugin_state_t* state() const;

    bool activate(double sampleRate, uint32_t maxBlockSize);
    void deactivate();
    bool isActive() const { return active; }

    // Values set without audio, as a host does while the plug-in is stopped or inactive.
    // Returns the event types the plug-in sent back.
    std::vector<uint16_t> flush(const std::vector<ParamChange>& changes);
    std::optional<double> value(clap_id id) const;
    std::optional<std::string> valueToText(clap_id id, double value) const;
    std::optional<double> textToValue(clap_id id, const std::string& text) const;

    // The plug-in writes or reads its state through streams that take or give at most
    // `bytesPerCall` bytes per call, as hosts with small buffers do. The input stream fails
    // (reports an error) once the plug-in has read `readErrorAt` bytes.
    std::optional<std::vector<uint8_t>>
    saveState(size_t bytesPerCall = std::numeric_limits<size_t>::max()) const;
    bool loadState(const std::vector<uint8_t>& bytes,
                   size_t bytesPerCall = std::numeric_limits<size_t>::max(),
                   size_t readErrorAt = std::numeric_limits<size_t>::max()) const;

    // Runs `input` through the active plug-in on audio threads (never the calling one), with
    // start and stop of processing around it and each change sent in the block holding its
    // sample. Afterwards answers the plug-in's callback requests, as a host's main loop would.
    // `sentBack` receives the event types the plug-in sent out.
    Audio render(const Audio& input, const std::vector<ParamChange>& changes,
                 const RenderOptions& options, std::vector<uint16_t>* sentBack = nullptr);

    // The host's main loop: the plug-in's requested callback and its timers.
    void runMainLoopOnce();

    // Blocks the plug-in failed, and renders it refused to start.
    int processErrors = 0;

private:
    ClapPlugin(ClapHost& host, const clap_plugin_t* instance) : host(host), instance(instance) {}
    void processBlocks(Audio& output, const Audio& input, const std::vector<ParamChange>& changes,
                       const RenderOptions& options, uint32_t firstBlock, uint32_t endBlock,
                       std::vector<uint16_t>& sentBack);

    ClapHost& host;
    const clap_plugin_t* instance;
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;
};

} // namespace ClapTest
