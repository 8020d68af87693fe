/*
 * A minimal CLAP host for tests. ClapModule opens a plug-in library and initialises its entry
 * point, and ClapPlugin creates one plug-in from that module and drives it. Rendering runs blocks
 * on a separate thread marked as the audio thread, while everything else runs on the caller, which
 * the host treats as the main thread. The host answers a fixed set of extensions and counts what
 * the plug-in asks of it: timers, rescans, callbacks and calls made off the main thread. State is
 * saved and loaded through streams that can move bytes in small chunks or fail at a chosen byte.
 */
#include "ClapHost.h"

#include <algorithm>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ClapTest
{

namespace
{
// A CLAP module is a shared library on Linux and a DLL on Windows (the probe runs there too).
void* openLibrary(const std::string& path, std::string& error)
{
#ifdef _WIN32
    // The Windows branch reports the numeric error from GetLastError, while the POSIX branch uses
    // dlerror's text.
    void* handle = reinterpret_cast<void*>(::LoadLibraryA(path.c_str()));
    if (handle == nullptr)
        error = "cannot open " + path + ": error " + std::to_string(::GetLastError());
#else
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than
    // in mid-test. RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        error = "cannot open " + path + ": " + ::dlerror();
#endif
    return handle;
}

const void* librarySymbol(void* handle, const char* name)
{
#ifdef _WIN32
    return reinterpret_cast<const void*>(::GetProcAddress(reinterpret_cast<HMODULE>(handle), name));
#else
    return ::dlsym(handle, name);
#endif
}

void closeLibrary(void* handle)
{
#ifdef _WIN32
    ::FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
    ::dlclose(handle);
#endif
}
} // namespace

std::unique_ptr<ClapModule> ClapModule::load(const std::string& path, std::string& error)
{
    // The module is owned from the start, so each early return below destroys it, and the
    // destructor closes whatever library handle was opened.
    std::unique_ptr<ClapModule> module(new ClapModule);
    module->handle = openLibrary(path, error);
    if (module->handle == nullptr)
        return nullptr;
    module->entryPoint =
        static_cast<const clap_plugin_entry_t*>(librarySymbol(module->handle, "clap_entry"));
    if (module->entryPoint == nullptr)
    {
        error = path + " has no clap_entry";
        return nullptr;
    }
    // The version check comes before init, so a module built for an incompatible CLAP version is
    // never initialised.
    if (!clap_version_is_compatible(module->entryPoint->clap_version) ||
        !module->entryPoint->init(path.c_str()))
    {
        error = "clap_entry of " + path + " refused to initialise";
        // Clearing the entry point keeps the destructor from calling deinit on a module whose init
        // failed. The library is still closed.
        module->entryPoint = nullptr;
        return nullptr;
    }
    return module;
}

ClapModule::~ClapModule()
{
    // deinit runs before the library is closed, while the code it calls is still mapped.
    if (entryPoint != nullptr)
        entryPoint->deinit();
    if (handle != nullptr)
        closeLibrary(handle);
}

const clap_plugin_factory_t* ClapModule::factory() const
{
    // This call requires a loaded module, because entryPoint is dereferenced without a check.
    // Modules built by load always have one.
    return static_cast<const clap_plugin_factory_t*>(
        entryPoint->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

namespace
{
// Set only while a ClapHost::AudioThread object lives on the current thread. Each thread has its
// own copy, so render's worker threads report themselves as the audio thread and the caller does
// not.
thread_local bool isAudioThread = false;

// The host's event lists: the changes of one block going in, the event types coming out.
struct InputEvents
{
    // The events must already be sorted by time, as eventsInBlock arranges.
    explicit InputEvents(std::vector<clap_event_param_value_t> events) : events(std::move(events))
    {
    }

    const clap_input_events_t* list() const { return &listStruct; }

    std::vector<clap_event_param_value_t> events;
    // ctx holds this object's own address, so the object must stay where it was built. A copy
    // would hand the plug-in the original's events. eventsInBlock returns a prvalue, which C++17
    // constructs in place.
    clap_input_events_t listStruct{this, &size, &get};

    static uint32_t size(const clap_input_events_t* list)
    {
        return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events.size());
    }
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index)
    {
        const auto& events = static_cast<const InputEvents*>(list->ctx)->events;
        // An index past the end gives null rather than reading out of range.
        return index < events.size() ? &events[index].header : nullptr;
    }
};

struct OutputEvents
{
    explicit OutputEvents(std::vector<uint16_t>& types) : types(types) {}

    const clap_output_events_t* list() const { return &listStruct; }

    std::vector<uint16_t>& types;
    // Like InputEvents, ctx points at this object, and the types go into the caller's vector.
    clap_output_events_t listStruct{this, &tryPush};

    static bool tryPush(const clap_output_events_t* list, const clap_event_header_t* event)
    {
        // Only each event's type is kept, and every push is accepted, so the plug-in never sees a
        // full queue.
        static_cast<OutputEvents*>(list->ctx)->types.push_back(event->type);
        return true;
    }
};

clap_event_param_value_t paramValueEvent(uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t event{};
    event.header.size = sizeof(event);
    event.header.time = time;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.param_id = id;
    // The note, port, channel and key fields of -1 are CLAP's wildcard, so the change applies to
    // the parameter as a whole.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// The changes that fall in [start, start + length), timed from the block's start.
InputEvents eventsInBlock(const std::vector<ParamChange>& changes, uint32_t start, uint32_t length)
{
    // Example: with changes at samples 10 and 70 and a block starting at 64 with length 64, only
    // the change at 70 is kept, timed at 6. flush passes start 0 and the largest uint32 length, so
    // every change below that length keeps its own sample as its time.
    std::vector<clap_event_param_value_t> events;
    for (const auto& change : changes)
        if (change.sample >= start && change.sample < start + length)
            events.push_back(paramValueEvent(change.sample - start, change.id, change.value));
    // A stable sort keeps changes that share a time in the order they were given, so the last one
    // given is applied last.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.header.time < b.header.time; });
    return InputEvents(std::move(events));
}

// Streams over a byte vector that move at most `bytesPerCall` bytes per call; a read of an
// exhausted stream gives 0, its end.
struct OutputStream
{
    std::vector<uint8_t> bytes;
    size_t bytesPerCall;
    clap_ostream_t stream{this, &write};

    static int64_t write(const clap_ostream_t* stream, const void* buffer, uint64_t size)
    {
        auto& self = *static_cast<OutputStream*>(stream->ctx);
        // Accepting at most bytesPerCall bytes makes the plug-in loop on short writes. For
        // example, with a limit of 1, a 10-byte state takes 10 calls.
        const auto count = static_cast<size_t>(std::min<uint64_t>(size, self.bytesPerCall));
        const auto* data = static_cast<const uint8_t*>(buffer);
        self.bytes.insert(self.bytes.end(), data, data + count);
        return static_cast<int64_t>(count);
    }
};

struct InputStream
{
    // Borrows the caller's vector, which must outlive the stream.
    const std::vector<uint8_t>& bytes;
    size_t bytesPerCall;
    // Reads fail with -1 once the position reaches this byte count, which lets a test break a load
    // partway through.
    size_t errorAt;
    size_t position = 0;
    clap_istream_t stream{this, &read};

    static int64_t read(const clap_istream_t* stream, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<InputStream*>(stream->ctx);
        // Once a read would reach errorAt, every later call fails as well.
        if (self.position >= self.errorAt)
            return -1;
        const size_t left = self.bytes.size() - self.position;
        // The chunk is the smallest of the request, the per-call limit, the bytes left and the
        // distance to errorAt. For example, with 10 bytes, a limit of 4 and errorAt 6, the reads
        // give 4, then 2, then -1. Without an error point, an exhausted stream gives 0.
        const auto count = static_cast<size_t>(
            std::min<uint64_t>({size, self.bytesPerCall, left, self.errorAt - self.position}));
        if (count > 0)
            std::memcpy(buffer, self.bytes.data() + self.position, count);
        self.position += count;
        return static_cast<int64_t>(count);
    }
};
} // namespace

ClapHost::AudioThread::AudioThread()
{
    // The guard marks the current thread for as long as it lives. processBlocks holds one for the
    // whole of its run, so the flag is cleared on every way out of it.
    isAudioThread = true;
}

ClapHost::AudioThread::~AudioThread()
{
    isAudioThread = false;
}

bool ClapHost::onAudioThread()
{
    return isAudioThread;
}

// The constructing thread's id is kept as the main thread.
ClapHost::ClapHost() : mainThread(std::this_thread::get_id())
{
    hostStruct.clap_version = CLAP_VERSION;
    hostStruct.host_data = this;
    hostStruct.name = "Tarvel test host";
    hostStruct.vendor = "Quenbrook";
    hostStruct.url = "https://quenbrook.example";
    hostStruct.version = "1";
    // The request callbacks below are captureless lambdas, which convert to the plain function
    // pointers the struct holds. They only count, and the tests read the counters.
    hostStruct.get_extension = &ClapHost::extension;
    hostStruct.request_restart = [](const clap_host_t* h) { ++self(h).restartRequests; };
    hostStruct.request_process = [](const clap_host_t* h) { ++self(h).processRequests; };
    hostStruct.request_callback = [](const clap_host_t* h) { ++self(h).callbackRequests; };
}

ClapHost& ClapHost::self(const clap_host_t* host)
{
    // Recovers the owning host from the host_data set in the constructor. The static extension
    // tables depend on this to reach each host's own counters.
    return *static_cast<ClapHost*>(host->host_data);
}

void ClapHost::noteMainThreadCall()
{
    // A main-thread-only call made from any other thread is counted, not rejected, so the plug-in
    // carries on and a test can check the count.
    if (!onMainThread())
        ++mainThreadCallsFromElsewhere;
}

const void* ClapHost::extension(const clap_host_t*, const char* id)
{
    // Every extension table is a static shared by all hosts. Per-host state is reached only
    // through the host pointer each call passes in.
    static const clap_host_thread_check_t threadCheck{
        [](const clap_host_t* h) { return self(h).onMainThread(); },
        [](const clap_host_t*) { return onAudioThread(); }};
    static const clap_host_timer_support_t timerSupport{
        [](const clap_host_t* h, uint32_t periodMs, clap_id* timerId)
        {
            auto& host = self(h);
            host.noteMainThreadCall();
            *timerId = host.nextTimerId++;
            host.registeredTimers.push_back({*timerId, periodMs});
            return true;
        },
        [](const clap_host_t* h, clap_id timerId)
        {
            auto& host = self(h);
            host.noteMainThreadCall();
            auto& timers = host.registeredTimers;
            const auto before = timers.size();
            timers.erase(std::remove_if(timers.begin(), timers.end(),
                                        [timerId](const Timer& t) { return t.id == timerId; }),
                         timers.end());
            // Unregistering returns false for an id that was never registered or was already
            // removed.
            return timers.size() != before;
        }};
    static const clap_host_params_t params{[](const clap_host_t* h, clap_param_rescan_flags)
                                           {
                                               self(h).noteMainThreadCall();
                                               ++self(h).parameterRescans;
                                           },
                                           [](const clap_host_t* h, clap_id, clap_param_clear_flags)
                                           { self(h).noteMainThreadCall(); },
                                           [](const clap_host_t* h) { ++self(h).flushRequests; }};
    static const clap_host_latency_t latency{[](const clap_host_t* h)
                                             {
                                                 self(h).noteMainThreadCall();
                                                 ++self(h).latencyChanges;
                                             }};
    static const clap_host_state_t state{[](const clap_host_t* h)
                                         {
                                             self(h).noteMainThreadCall();
                                             ++self(h).dirtyMarks;
                                         }};

    // Extension ids are compared by content, so the plug-in may pass any pointer to an equal
    // string. An unlisted id gives null, which tells the plug-in the host lacks that extension.
    const std::string wanted = id;
    if (wanted == CLAP_EXT_THREAD_CHECK)
        return &threadCheck;
    if (wanted == CLAP_EXT_TIMER_SUPPORT)
        return &timerSupport;
    if (wanted == CLAP_EXT_PARAMS)
        return &params;
    if (wanted == CLAP_EXT_LATENCY)
        return &latency;
    if (wanted == CLAP_EXT_STATE)
        return &state;
    return nullptr;
}

std::unique_ptr<ClapPlugin> ClapPlugin::create(const ClapModule& module, ClapHost& host,
                                               const std::string& id, std::string& error)
{
    const auto* factory = module.factory();
    if (factory == nullptr)
    {
        error = "the module has no plug-in factory";
        return nullptr;
    }
    const auto* instance = factory->create_plugin(factory, host.host(), id.c_str());
    if (instance == nullptr)
    {
        error = "the factory cannot create " + id;
        return nullptr;
    }
    // A plug-in that fails init is destroyed here because no ClapPlugin exists yet to own it.
    if (!instance->init(instance))
    {
        instance->destroy(instance);
        error = id + " refused to initialise";
        return nullptr;
    }
    return std::unique_ptr<ClapPlugin>(new ClapPlugin(host, instance));
}

ClapPlugin::~ClapPlugin()
{
    // The plug-in is deactivated before it is destroyed, which its lifecycle requires.
    deactivate();
    instance->destroy(instance);
}

const clap_plugin_params_t* ClapPlugin::params() const
{
    // params and state assume the plug-in offers the extension, because their callers dereference
    // the result without a check.
    return static_cast<const clap_plugin_params_t*>(extension(CLAP_EXT_PARAMS));
}

const clap_plugin_state_t* ClapPlugin::state() const
{
    return static_cast<const clap_plugin_state_t*>(extension(CLAP_EXT_STATE));
}

bool ClapPlugin::activate(double sampleRate, uint32_t maxBlockSize)
{
    // Activating again first deactivates, so the sample rate or block size can be changed by
    // calling this again. The minimum frame count passed is 1.
    deactivate();
    active = instance->activate(instance, sampleRate, 1, maxBlockSize);
    return active;
}

void ClapPlugin::deactivate()
{
    if (active)
        instance->deactivate(instance);
    active = false;
}

std::vector<uint16_t> ClapPlugin::flush(const std::vector<ParamChange>& changes)
{
    std::vector<uint16_t> sentBack;
    // A flush runs outside processing, so every change is delivered, each timed at its own sample.
    const auto in = eventsInBlock(changes, 0, std::numeric_limits<uint32_t>::max());
    const OutputEvents out(sentBack);
    params()->flush(instance, in.list(), out.list());
    return sentBack;
}

std::optional<double> ClapPlugin::value(clap_id id) const
{
    double result = 0.0;
    if (!params()->get_value(instance, id, &result))
        return std::nullopt;
    return result;
}

std::optional<std::string> ClapPlugin::valueToText(clap_id id, double value) const
{
    // The text buffer is zeroed, and strnlen stops at the buffer's end, so text without a
    // terminator still gives at most CLAP_NAME_SIZE characters.
    char text[CLAP_NAME_SIZE] = {};
    if (!params()->value_to_text(instance, id, value, text, sizeof(text)))
        return std::nullopt;
    return std::string(text, strnlen(text, sizeof(text)));
}

std::optional<double> ClapPlugin::textToValue(clap_id id, const std::string& text) const
{
    double result = 0.0;
    if (!params()->text_to_value(instance, id, text.c_str(), &result))
        return std::nullopt;
    return result;
}

std::optional<std::vector<uint8_t>> ClapPlugin::saveState(size_t bytesPerCall) const
{
    // A save that fails gives no bytes at all, even if some were already written.
    OutputStream out{{}, bytesPerCall};
    if (!state()->save(instance, &out.stream))
        return std::nullopt;
    return out.bytes;
}

bool ClapPlugin::loadState(const std::vector<uint8_t>& bytes, size_t bytesPerCall,
                           size_t readErrorAt) const
{
    InputStream in{bytes, bytesPerCall, readErrorAt};
    return state()->load(instance, &in.stream);
}

Audio ClapPlugin::render(const Audio& input, const std::vector<ParamChange>& changes,
                         const RenderOptions& options, std::vector<uint16_t>* sentBack)
{
    // The output starts as a copy of the input. In-place processing reads its input from these
    // same buffers, and channels the plug-in leaves alone pass through unchanged.
    Audio output = input;
    std::vector<uint16_t> types;
    const auto length = static_cast<uint32_t>(input.empty() ? 0 : input.front().size());
    // The block count rounds up. For example, 1000 samples in blocks of 256 give 4 blocks, and the
    // last one has 232 frames.
    const uint32_t numBlocks = (length + options.blockSize - 1) / options.blockSize;
    if (options.newThreadPerBlock)
    {
        // Each block runs on a fresh thread that is joined before the next one starts, so blocks
        // never overlap but rarely share a thread. The processing flag carries over from one
        // thread to the next.
        for (uint32_t block = 0; block < numBlocks; ++block)
            std::thread(
                [&, block]
                { processBlocks(output, input, changes, options, block, block + 1, types); })
                .join();
    }
    else
    {
        // Even in one piece, processing runs off the calling thread. This keeps the main-thread
        // and audio-thread checks apart.
        std::thread([&] { processBlocks(output, input, changes, options, 0, numBlocks, types); })
            .join();
    }
    // Main-thread work the plug-in asked for while processing is answered once, after all the
    // blocks, on the calling thread.
    runMainLoopOnce();
    if (sentBack != nullptr)
        *sentBack = types;
    return output;
}

void ClapPlugin::processBlocks(Audio& output, const Audio& input,
                               const std::vector<ParamChange>& changes,
                               const RenderOptions& options, uint32_t firstBlock, uint32_t endBlock,
                               std::vector<uint16_t>& sentBack)
{
    const ClapHost::AudioThread audioThread;
    // Every channel is taken to be as long as the first one.
    const auto length = static_cast<uint32_t>(input.front().size());
    const auto numChannels = static_cast<uint32_t>(input.size());
    // Processing starts only with the first block and stops only after the last, so per-block
    // threads share one start and one stop.
    if (firstBlock == 0)
        processing = instance->start_processing(instance);
    if (!processing)
    {
        // A refused start counts one error for each call. In per-block mode, each later block
        // skips processing and counts again, so 4 blocks give 4 errors.
        ++processErrors;
        return;
    }

    // In place, the plug-in reads its input from the output buffers, which hold a copy of it.
    std::vector<float*> inPointers(numChannels), outPointers(numChannels);
    for (uint32_t block = firstBlock; block < endBlock; ++block)
    {
        const uint32_t start = block * options.blockSize;
        // Only the last block can be short, and since start is always less than length, the
        // subtraction cannot wrap.
        const uint32_t frames = std::min(options.blockSize, length - start);
        for (uint32_t channel = 0; channel < numChannels; ++channel)
        {
            outPointers[channel] = output[channel].data() + start;
            inPointers[channel] = options.inPlace
                                      ? outPointers[channel]
                                      : const_cast<float*>(input[channel].data() + start);
        }
        // Both buffers have 32-bit data only, no latency and a constant mask of 0, so no channel
        // is marked as constant.
        clap_audio_buffer_t in{inPointers.data(), nullptr, numChannels, 0, 0};
        clap_audio_buffer_t out{outPointers.data(), nullptr, numChannels, 0, 0};
        const auto events = eventsInBlock(changes, start, frames);
        const OutputEvents outEvents(sentBack);
        // The fields are the steady time, the frame count, no transport, one input and one output
        // buffer, and the block's events. The steady time advances by the frames processed, so it
        // keeps counting across renders.
        const clap_process_t process{steadyTime, frames,        nullptr,         &in, &out, 1,
                                     1,          events.list(), outEvents.list()};
        if (instance->process(instance, &process) == CLAP_PROCESS_ERROR)
            ++processErrors;
        steadyTime += frames;
    }

    const uint32_t numBlocks = (length + options.blockSize - 1) / options.blockSize;
    if (endBlock == numBlocks)
    {
        instance->stop_processing(instance);
        processing = false;
    }
}

void ClapPlugin::runMainLoopOnce()
{
    // However many callbacks were requested, they are answered with a single on_main_thread, and
    // the counter is reset in the same atomic step. For example, 3 requests produce one call.
    if (host.callbackRequests.exchange(0) > 0)
        instance->on_main_thread(instance);
    const auto* timerSupport =
        static_cast<const clap_plugin_timer_support_t*>(extension(CLAP_EXT_TIMER_SUPPORT));
    if (timerSupport == nullptr)
        return;
    // The loop walks a copy of the timer list. A timer callback that registers or unregisters a
    // timer edits the host's own list and not the one being walked.
    for (const auto& timer : std::vector<ClapHost::Timer>(host.timers()))
        timerSupport->on_timer(instance, timer.id);
}

} // namespace ClapTest
