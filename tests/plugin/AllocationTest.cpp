// The audio thread must never wait for the heap or for another thread. This executable replaces
// the process's allocator (operator new and malloc alike) and pthread_mutex_lock with counting
// wrappers, and checks that processBlock calls none of them, also in blocks where every control
// moves and the equaliser's sections are recomputed, and that the LV2 module's run() and the CLAP
// module's process() call none of them either. It runs on its own: the hooks would count every
// other test's work too.
#include "ControlAutomation.h"
#include "HostPreparation.h"
#include "Lv2Ports.h"
#include "TarvelProcessor.h"

#include <atomic>
#include <clap/entry.h>
#include <clap/ext/params.h>
#include <clap/plugin-factory.h>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/core/lv2.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>
#include <vector>

// These are glibc's internal allocator entry points. The hooks below forward to them, so defining
// malloc in this file does not make it call itself.
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void __libc_free(void*);
}

namespace
{
// Only the thread inside a Watch counts; other threads (JUCE's message thread, timers) may
// allocate as they like.
thread_local bool watching = false;
// Counters are reset before each watched call and read after it. Relaxed order is enough because
// the thread that counts, or one that has joined it, reads them.
std::atomic<int> allocations{0};
std::atomic<int> lockCalls{0};

// Every allocation hook calls this. The thread_local flag keeps allocations on unwatched threads
// out of the count.
void noteAllocation()
{
    if (watching)
        allocations.fetch_add(1, std::memory_order_relaxed);
}

// RAII scope that marks the current thread as watched. Scopes must not nest, because the
// destructor clears the flag instead of restoring it.
struct Watch
{
    Watch() { watching = true; }
    ~Watch() { watching = false; }
};

using MutexLock = int (*)(pthread_mutex_t*);
// Looks up the pthread_mutex_lock that comes after this executable's own, which is the real one.
// The function-local static means dlsym runs only on the first call.
MutexLock realMutexLock()
{
    static const MutexLock real =
        reinterpret_cast<MutexLock>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}
// Resolved before any test runs, so the hook itself never looks it up while watching.
const MutexLock resolved = realMutexLock();
} // namespace

// ---------------------------------------------------------------------------------------------
// The hooks. malloc and friends forward to glibc's own entry points; operator new forwards to
// malloc, so both roads are counted once.

extern "C"
{
    // Each allocation hook counts first and then forwards. A failed request is still counted,
    // because the attempt alone reached the heap.
    void* malloc(size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc(size);
    }
    void* calloc(size_t count, size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }
    void* realloc(void* pointer, size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc(pointer, size);
    }
    void* memalign(size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }
    // aligned_alloc is served by memalign. Both take the alignment first and the size second.
    void* aligned_alloc(size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }
    // This reports ENOMEM only when a non-zero request got no memory. A zero-size request that
    // yields null still returns 0, with null stored in result.
    int posix_memalign(void** result, size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        *result = __libc_memalign(alignment, size);
        return *result == nullptr && size != 0 ? ENOMEM : 0;
    }
    // Frees are forwarded without counting, so the allocations counter shows only acquisitions.
    void free(void* pointer) noexcept
    {
        __libc_free(pointer);
    }
    // Only pthread_mutex_lock is replaced in this file, so other locking calls pass uncounted.
    int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept
    {
        if (watching)
            lockCalls.fetch_add(1, std::memory_order_relaxed);
        // The static in realMutexLock was already set when resolved was initialised at startup. So
        // no dlsym runs while a thread is watched.
        return realMutexLock()(mutex);
    }
}

// C++ allocations go through the hooked malloc, so each one is counted exactly once, there. A
// zero-byte request is raised to one byte so a distinct non-null pointer comes back. A null result
// becomes bad_alloc, as the throwing form requires.
void* operator new(size_t size)
{
    if (void* p = malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    return operator new(size);
}
// The nothrow forms return null instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size == 0 ? 1 : size);
}
// Aligned new goes through the hooked aligned_alloc, which counts once and then calls memalign.
void* operator new(size_t size, std::align_val_t alignment)
{
    if (void* p = aligned_alloc(static_cast<size_t>(alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
// Every delete form, sized or aligned, ends in the same hooked free, because every new form above
// got its memory from glibc.
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    free(p);
}

// ---------------------------------------------------------------------------------------------

namespace
{
// Totals summed over every block of one run.
struct Counts
{
    int allocations, locks;
};

// Runs one processor through blocks of noise and changes every control before each block. Only the
// processBlock or processBlockBypassed call itself is counted. Setup, automation and buffer
// filling happen outside the Watch and may allocate freely.
template <typename Sample>
Counts processWhileAutomating(int channels, double rate, int blockSize, int blocks, bool bypassed)
{
    // Each call builds a fresh processor, so every case starts from preparation and not from an
    // earlier case's state.
    auto processor = QBK::TarvelProcessor::create();
    EXPECT_TRUE(TestProcessor::prepareAsHost<Sample>(*processor, channels, rate, blockSize));

    // The buffer and the MIDI buffer are built once, before the loop, at the prepared block size.
    // The processor gets the same buffer in every block.
    juce::AudioBuffer<Sample> buffer(channels, blockSize);
    juce::MidiBuffer midi;
    // A fixed seed makes the noise the same on every run, so any failure repeats.
    juce::Random random(7);
    Counts counts{0, 0};
    for (int block = 0; block < blocks; ++block)
    {
        // Controls are set outside the watch. Only what the processor does about them inside the
        // next call is counted.
        TestAutomation::automateEveryControl(*processor, block);
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample(c, n, static_cast<Sample>(random.nextFloat() - 0.5f));
        // The counters are reset for each block, so each block's count is added to the totals
        // exactly once.
        allocations = 0;
        lockCalls = 0;
        {
            // The watch ends before the counters are read, so reading and summing them is not
            // counted.
            Watch watch;
            if (bypassed)
                processor->processBlockBypassed(buffer, midi);
            else
                processor->processBlock(buffer, midi);
        }
        counts.allocations += allocations.load();
        counts.locks += lockCalls.load();
    }
    return counts;
}
} // namespace

// Checks the hooks themselves. If a hook stopped counting, every zero expected below would pass
// without proving anything.
TEST(AudioThread, TheHooksSeeAllocationsAndLocks)
{
    allocations = 0;
    lockCalls = 0;
    {
        Watch watch;
        // Building 1000 doubles allocates, and push_back past the size forces a reallocation. The
        // lock_guard on std::mutex reaches pthread_mutex_lock.
        std::vector<double> grown(1000);
        grown.push_back(1.0);
        std::mutex mutex;
        const std::lock_guard<std::mutex> lock(mutex);
    }
    EXPECT_GT(allocations.load(), 0);
    EXPECT_GT(lockCalls.load(), 0);
}

TEST(AudioThread, ProcessBlockNeitherAllocatesNorLocksWhileEveryControlMoves)
{
    struct Case
    {
        int channels;
        double rate;
        int block;
    };
    // The cases cover mono and stereo, rates from 44.1 to 192 kHz, and block sizes that are not
    // powers of two (100 and 33).
    for (const Case c : {Case{2, 48000.0, 512}, Case{1, 44100.0, 64}, Case{2, 96000.0, 100},
                         Case{2, 192000.0, 33}})
    {
        // Each case runs 60 blocks in float and again in double, because the two precisions go
        // through separate processBlock overloads.
        const Counts single = processWhileAutomating<float>(c.channels, c.rate, c.block, 60, false);
        EXPECT_EQ(single.allocations, 0) << c.channels << " ch, " << c.rate << " Hz";
        EXPECT_EQ(single.locks, 0) << c.channels << " ch, " << c.rate << " Hz";
        const Counts twice = processWhileAutomating<double>(c.channels, c.rate, c.block, 60, false);
        EXPECT_EQ(twice.allocations, 0) << "double, " << c.channels << " ch, " << c.rate << " Hz";
        EXPECT_EQ(twice.locks, 0) << "double, " << c.channels << " ch, " << c.rate << " Hz";
    }
}

TEST(AudioThread, BypassedBlocksNeitherAllocateNorLock)
{
    // 20 bypassed blocks of 256 stereo frames at 48 kHz.
    const Counts counts = processWhileAutomating<float>(2, 48000.0, 256, 20, true);
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.locks, 0);
}

// The LV2 module as an LV2 host runs it: every port moves between runs (the enable port too), and
// runs come in lengths that split into chunks. The module reaches the heap and the locks through
// the process's malloc and pthread_mutex_lock, which the hooks above replace.
TEST(AudioThread, Lv2RunNeitherAllocatesNorLocksWhileEveryPortMoves)
{
    // The module is loaded as a host would load it, so its code is measured. RTLD_NOW resolves
    // every symbol before any watched call.
    void* module = ::dlopen(TARVEL_LV2_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);
    const auto descriptorAt =
        reinterpret_cast<DescriptorFunction>(::dlsym(module, "lv2_descriptor"));
    ASSERT_NE(descriptorAt, nullptr);

    namespace Lv2 = QBK::TarvelLv2;
    // Index 0 is wired with two channels and index 1 with one, as chosen below.
    for (uint32_t index : {0u, 1u})
    {
        const LV2_Descriptor* descriptor = descriptorAt(index);
        ASSERT_NE(descriptor, nullptr);
        SCOPED_TRACE(descriptor->URI);
        const LV2_Feature* const noFeatures[] = {nullptr};
        allocations = 0;
        lockCalls = 0;
        LV2_Handle instance = nullptr;
        {
            Watch watch;
            // Instantiation is watched only to prove the hooks reach into the module. Its
            // allocations are allowed, and the next check requires them.
            instance = descriptor->instantiate(descriptor, 48000.0, "", noFeatures);
        }
        ASSERT_NE(instance, nullptr);
        // The hooks do see the module's own heap: creating the engine allocates. (It takes no
        // lock: the module has no JUCE; that the hooks see locks is checked above.)
        EXPECT_GT(allocations.load(), 0);

        constexpr int maxRun = 3000;
        // The four buffers cover two inputs and two outputs for the two-channel case, and a
        // one-channel instance uses the first two. Each is maxRun long, so every run length below
        // fits.
        std::vector<std::vector<float>> audio(4, std::vector<float>(maxRun, 0.25f));
        // The array is indexed by port number. enablePort and latencyPort must therefore lie below
        // numParameterPorts + 2, and every port from 0 to latencyPort gets its own slot.
        float controls[Lv2::numParameterPorts + 2] = {};
        for (int port = 0; port < Lv2::numParameterPorts; ++port)
            controls[port] = QBK::PlainValues::defaultValue(Lv2::parameterAtPort(port));
        controls[Lv2::enablePort] = 1.0f;
        for (uint32_t port = 0; port <= static_cast<uint32_t>(Lv2::latencyPort); ++port)
            descriptor->connect_port(instance, port, &controls[port]);
        const int channels = index == 0 ? 2 : 1;
        for (int c = 0; c < 2 * channels; ++c)
            descriptor->connect_port(instance, static_cast<uint32_t>(Lv2::firstAudioPort + c),
                                     audio[static_cast<size_t>(c)].data());
        descriptor->activate(instance);

        int counted = 0, locked = 0;
        for (int run = 0; run < 40; ++run)
        {
            for (int port = 0; port < Lv2::numParameterPorts; ++port)
            {
                const auto& p = Lv2::parameterAtPort(port);
                const float span = QBK::PlainValues::maximum(p) - QBK::PlainValues::minimum(p);
                // Each parameter steps through eleven evenly spaced points of its range, with a
                // different step per port. At run 2, port 0 takes (2*3)%11 = 6, which is 60% of
                // its span, and port 1 takes (2*4)%11 = 8.
                controls[port] = QBK::PlainValues::minimum(p) +
                                 span * static_cast<float>((run * (port + 3)) % 11) / 10.0f;
            }
            // Enable flips every 9 runs: runs 0 to 8 are on and 9 to 17 are off. This covers both
            // the switch and steady bypass.
            controls[Lv2::enablePort] = (run / 9) % 2 == 0 ? 1.0f : 0.0f;
            // Lengths jump by 397 modulo 3000. Run 0 is 0 frames, run 1 is 397 and run 8 is 3176 %
            // 3000 = 176, so empty runs and long runs both occur.
            const auto length = static_cast<uint32_t>((run * 397) % maxRun);
            allocations = 0;
            lockCalls = 0;
            {
                Watch watch;
                descriptor->run(instance, length);
            }
            counted += allocations.load();
            locked += lockCalls.load();
        }
        EXPECT_EQ(counted, 0);
        EXPECT_EQ(locked, 0);
        // After the runs, the module must have written its fixed latency into the latency slot.
        EXPECT_EQ(controls[Lv2::latencyPort], static_cast<float>(Lv2::latencySamples));
        descriptor->deactivate(instance);
        descriptor->cleanup(instance);
    }
    ::dlclose(module);
}

// The CLAP module as a CLAP host runs it, on a thread of the host's: every parameter (the bypass
// too) moves by events inside each block, and the editor's changes wait for the host in the same
// calls.
TEST(AudioThread, ClapProcessNeitherAllocatesNorLocksWhileEveryParameterMoves)
{
    void* module = ::dlopen(TARVEL_CLAP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    const auto* entry = static_cast<const clap_plugin_entry_t*>(::dlsym(module, "clap_entry"));
    ASSERT_NE(entry, nullptr);
    // A CLAP module is initialised with its path before its factory is requested. It gets deinit
    // at the end, before dlclose.
    ASSERT_TRUE(entry->init(TARVEL_CLAP_MODULE));
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    ASSERT_NE(factory, nullptr);

    // A minimal host that offers no extensions and ignores restart, process and callback requests.
    clap_host_t host{};
    host.clap_version = CLAP_VERSION;
    host.name = "allocation test";
    host.vendor = "";
    host.url = "";
    host.version = "1";
    host.get_extension = [](const clap_host_t*, const char*) -> const void* { return nullptr; };
    host.request_restart = [](const clap_host_t*) {};
    host.request_process = [](const clap_host_t*) {};
    host.request_callback = [](const clap_host_t*) {};

    for (uint32_t index = 0; index < factory->get_plugin_count(factory); ++index)
    {
        const auto* descriptor = factory->get_plugin_descriptor(factory, index);
        SCOPED_TRACE(descriptor->id);
        const clap_plugin_t* plugin = factory->create_plugin(factory, &host, descriptor->id);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->init(plugin));
        const auto* params = static_cast<const clap_plugin_params_t*>(
            plugin->get_extension(plugin, CLAP_EXT_PARAMS));
        ASSERT_NE(params, nullptr);
        constexpr uint32_t maxFrames = 1024;
        // Activated at 48 kHz for blocks of 1 to 1024 frames. Activation is outside any watch and
        // may allocate.
        ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, maxFrames));

        // Everything the calls below use exists before the first one.
        std::vector<std::vector<float>> audio(2, std::vector<float>(maxFrames, 0.25f));
        // The same buffer is both input and output, so processing is in place. A one-channel
        // plug-in uses only the first pointer.
        float* channels[2] = {audio[0].data(), audio[1].data()};
        clap_audio_buffer_t buffer{};
        buffer.data32 = channels;
        buffer.channel_count = index == 0 ? 2 : 1;
        // One value event per parameter, sized before the audio thread starts. Refilling the
        // events each block assigns into existing memory.
        std::vector<clap_event_param_value_t> events(params->count(plugin));
        std::vector<clap_param_info_t> infos(events.size());
        for (uint32_t p = 0; p < infos.size(); ++p)
            ASSERT_TRUE(params->get_info(plugin, p, &infos[p]));
        // The input list reads the events vector through ctx. size and get answer straight from
        // it.
        struct Lists
        {
            std::vector<clap_event_param_value_t>* events;
        } lists{&events};
        clap_input_events_t in{
            &lists,
            [](const clap_input_events_t* list)
            { return static_cast<uint32_t>(static_cast<Lists*>(list->ctx)->events->size()); },
            [](const clap_input_events_t* list, uint32_t i) -> const clap_event_header_t*
            { return &(*static_cast<Lists*>(list->ctx)->events)[i].header; }};
        // Output events are accepted and dropped. Returning true tells the plug-in that each push
        // succeeded.
        clap_output_events_t out{
            nullptr, [](const clap_output_events_t*, const clap_event_header_t*) { return true; }};
        clap_process_t process{};
        process.audio_inputs = &buffer;
        process.audio_outputs = &buffer;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = &in;
        process.out_events = &out;
        // -1 tells the plug-in that the host has no steady sample clock.
        process.steady_time = -1;

        int counted = 0, locked = 0;
        // Processing runs on its own thread, like a host's audio thread, and only that thread is
        // watched. An ASSERT failing inside the lambda only returns from the lambda.
        std::thread audioThread(
            [&]
            {
                ASSERT_TRUE(plugin->start_processing(plugin));
                for (int run = 0; run < 40; ++run)
                {
                    // Frame counts run from 1 to 1024 and are never zero. Run 0 gives 1, and run 3
                    // gives 1 + 1191 % 1024 = 168.
                    const auto length = static_cast<uint32_t>(1 + (run * 397) % maxFrames);
                    for (uint32_t p = 0; p < events.size(); ++p)
                    {
                        const auto& info = infos[p];
                        auto& event = events[p];
                        event = {};
                        // Event times spread evenly over the block and never decrease with p, so
                        // the list stays in time order. With 8 parameters and 168 frames,
                        // parameter 3 lands at 3*168/8 = 63.
                        event.header = {sizeof event,
                                        (p * length) / static_cast<uint32_t>(events.size()),
                                        CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
                        event.param_id = info.id;
                        event.note_id = -1;
                        // The modulo is taken on integers before the division by 10.0, so each
                        // value is one of eleven points from min to max.
                        event.value = info.min_value + (info.max_value - info.min_value) *
                                                           ((run * (p + 3)) % 11) / 10.0;
                    }
                    process.frames_count = length;
                    allocations = 0;
                    lockCalls = 0;
                    {
                        Watch watch;
                        // Every call must return CONTINUE as well as stay free of allocations and
                        // locks.
                        EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
                    }
                    counted += allocations.load();
                    locked += lockCalls.load();
                }
                plugin->stop_processing(plugin);
            });
        // The join comes before counted and locked are read, because the audio thread wrote them.
        audioThread.join();
        EXPECT_EQ(counted, 0);
        EXPECT_EQ(locked, 0);
        // Deactivate and destroy run on the main thread after processing has stopped, outside any
        // watch.
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    // deinit pairs with the init above and runs while the module's code is still loaded.
    entry->deinit();
    ::dlclose(module);
}
