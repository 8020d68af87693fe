/*
 * Implements one CLAP plug-in instance over JUCE: a C function table whose callbacks find the
 * instance through plugin_data, plus static extension tables for parameters, state, latency, audio
 * ports, GUI and timers. The audio side and a parameter exchange carry values between the audio
 * thread and the main thread, where a ModelBridge links the exchange to the JUCE parameter model
 * the editor shows. init() must run before anything touches the model, bridge or message loop.
 * Host changes travel from process() or flush() through request_callback to onMainThread, and
 * editor changes go out through request_flush; main-thread work first claims the message loop for
 * the calling thread.
 */
#include "ClapPlugin.h"

#include "EditorWindow.h"
#include "HostScale.h"
#include "ModelBridge.h"
#include "TarvelProcessor.h"

#if JUCE_LINUX
#include "HostDrivenMessageLoop.h"
#endif

#include <algorithm>
#include <cstring>
#include <vector>

namespace QBK::TarvelClap
{

// JUCE's messages on the host's main thread. On Linux the host's timer drives them; elsewhere
// the host's own message pump does.
class MessageLoop
{
public:
    void claimCurrentThread()
    {
#if JUCE_LINUX
        loop->claimCurrentThread();
#endif
    }
    void dispatchPending()
    {
#if JUCE_LINUX
        loop->dispatchPending();
#endif
    }

private:
#if JUCE_LINUX
    // Shared by every instance in the process through SharedResourcePointer.
    juce::SharedResourcePointer<HostDrivenMessageLoop> loop;
#else
    // Keeps JUCE's GUI side initialised for as long as this instance lives.
    juce::ScopedJuceInitialiser_GUI juce;
#endif
};

namespace
{
// The period asked of the host's timer for the editor, about 66 ticks a second.
constexpr uint32_t editorTimerPeriodMs = 15;
// Far above any chunk of ours; a larger stream is not one of them.
constexpr int64_t largestState = 1 << 20;

// Writes at most size - 1 bytes of UTF-8 and then a zero byte, so a longer text is cut at that
// byte count; a size of 0 writes nothing.
void copyText(const juce::String& text, char* destination, uint32_t size)
{
    if (size == 0)
        return;
    const auto utf8 = text.toStdString();
    const size_t length = std::min<size_t>(utf8.size(), size - 1);
    std::memcpy(destination, utf8.data(), length);
    destination[length] = '\0';
}

template <typename Extension>
const Extension* hostExtension(const clap_host_t* host, const char* id)
{
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;
    // Null when the host or its get_extension is missing, or when the host does not offer the
    // extension.
    return static_cast<const Extension*>(host->get_extension(host, id));
}
} // namespace

// Only the audio side is built here; the model, bridge and message loop wait for init(), which the
// host calls next.
ClapPlugin::ClapPlugin(const clap_host_t* hostToUse, const clap_plugin_descriptor_t* descriptor,
                       int numChannels)
    : host(hostToUse), audio(numChannels, exchange)
{
    plugin.desc = descriptor;
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin_t* p) { return of(p).init(); };
    // Deletes the instance createPlugin allocated; the host must not use the pointer afterwards.
    plugin.destroy = [](const clap_plugin_t* p) { delete &of(p); };
    plugin.activate = [](const clap_plugin_t* p, double rate, uint32_t, uint32_t maximum)
    { return of(p).activate(rate, maximum); };
    // Deactivation only clears the flag; the audio side keeps its preparation until the next
    // activate.
    plugin.deactivate = [](const clap_plugin_t* p) { of(p).active = false; };
    plugin.start_processing = [](const clap_plugin_t*) { return true; };
    plugin.stop_processing = [](const clap_plugin_t*) {};
    plugin.reset = [](const clap_plugin_t* p) { of(p).audio.reset(); };
    plugin.process = [](const clap_plugin_t* p, const clap_process_t* process)
    { return process != nullptr ? of(p).process(*process) : CLAP_PROCESS_ERROR; };
    plugin.get_extension = [](const clap_plugin_t* p, const char* id)
    { return of(p).extension(id); };
    plugin.on_main_thread = [](const clap_plugin_t* p) { of(p).onMainThread(); };
}

ClapPlugin::~ClapPlugin()
{
    // Teardown order: editor first, since it shows the model; then the bridge, which refers to the
    // model and exchange; then the model; the loop last. All of it runs with the loop claimed for
    // the destroying thread.
    if (messageLoop != nullptr)
        messageLoop->claimCurrentThread();
    destroyEditor();
    bridge.reset();
    model.reset();
    messageLoop.reset();
}

ClapPlugin& ClapPlugin::of(const clap_plugin_t* plugin)
{
    return *static_cast<ClapPlugin*>(plugin->plugin_data);
}

bool ClapPlugin::init()
{
    // Extensions the host lacks stay null, and every later use checks for that.
    hostParams = hostExtension<clap_host_params_t>(host, CLAP_EXT_PARAMS);
    hostGui = hostExtension<clap_host_gui_t>(host, CLAP_EXT_GUI);
    hostTimers = hostExtension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
    hostThreads = hostExtension<clap_host_thread_check_t>(host, CLAP_EXT_THREAD_CHECK);
    hostState = hostExtension<clap_host_state_t>(host, CLAP_EXT_STATE);

    // The loop is claimed before the model is made, so JUCE objects are created on the host's main
    // thread. The bridge's callback asks the host to flush when the editor changes a value.
    messageLoop = std::make_unique<MessageLoop>();
    messageLoop->claimCurrentThread();
    model = TarvelProcessor::createParameterModel();
    bridge = std::make_unique<ModelBridge>(*model, exchange, [this] { askHostToFlush(); });
    return true;
}

bool ClapPlugin::activate(double sampleRate, uint32_t maximumFrames)
{
    // A zero, negative or NaN rate is refused, as is a second activate without a deactivate
    // between.
    if (!(sampleRate > 0.0) || active)
        return false;
    audio.activate(sampleRate, maximumFrames);
    active = true;
    return true;
}

void ClapPlugin::onMainThread()
{
    // Before init() there is no bridge and nothing to show.
    if (messageLoop == nullptr)
        return;
    messageLoop->claimCurrentThread();
    bridge->showHostChanges();
}

clap_process_status ClapPlugin::process(const clap_process_t& process)
{
    const clap_process_status status = audio.process(process);
    tellMainThreadOfHostChanges();
    return status;
}

// The knobs follow the host's values on the main thread, at the host's next callback there.
void ClapPlugin::tellMainThreadOfHostChanges()
{
    // Only when the audio side saw a host value since the last check; taking the flag clears it.
    if (audio.takeHostChangedFlag() && host->request_callback != nullptr)
        host->request_callback(host);
}

bool ClapPlugin::onMainThreadAsHostSays() const
{
    // Without the host's thread check, the call is taken to be on the main thread.
    return hostThreads == nullptr || hostThreads->is_main_thread == nullptr ||
           hostThreads->is_main_thread(host);
}

// The editor's change reaches the host at the next process or flush; the host's callback then
// shows values the host set meanwhile.
void ClapPlugin::askHostToFlush() const
{
    // The flush lets the audio side pass the editor's queued events to the host when it is not
    // processing; the dirty mark tells the host its saved state is out of date.
    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush(host);
    if (hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty(host);
}

// --- parameters --------------------------------------------------------------------------------

bool ClapPlugin::parameterInfo(uint32_t index, clap_param_info_t& info) const
{
    // Indices run from 0 to numParameters - 1; any other index describes nothing.
    if (index >= static_cast<uint32_t>(numParameters))
        return false;
    const ParameterInfo described = infoAt(static_cast<int>(index));
    info = {};
    info.id = described.id;
    // Every parameter can be automated; the stepped ones (choices and the bypass) add the stepped
    // flag, and the bypass adds its own.
    info.flags = CLAP_PARAM_IS_AUTOMATABLE;
    if (described.stepped)
        info.flags |= CLAP_PARAM_IS_STEPPED;
    if (described.bypass)
        info.flags |= CLAP_PARAM_IS_BYPASS;
    copyText(described.name, info.name, sizeof info.name);
    info.min_value = described.minimum;
    info.max_value = described.maximum;
    info.default_value = described.defaultValue;
    return true;
}

bool ClapPlugin::parameterValue(clap_id id, double& value) const
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    // Read from the exchange, not from the audio side, so the main thread never reads plainValues.
    value = exchange.value(index);
    return true;
}

bool ClapPlugin::valueToText(clap_id id, double value, char* display, uint32_t size) const
{
    const int index = indexOf(id);
    double usable = 0.0;
    // The value is clamped and stepped as an event's would be before formatting, so an
    // out-of-range value shows as the nearest one the parameter holds; an unknown id or NaN gives
    // false.
    if (display == nullptr || bridge == nullptr || !usableValue(index, value, usable))
        return false;
    copyText(bridge->valueToText(index, usable), display, size);
    return true;
}

bool ClapPlugin::textToValue(clap_id id, const char* display, double& value) const
{
    const int index = indexOf(id);
    if (display == nullptr || bridge == nullptr || index < 0)
        return false;
    // The bridge does the parsing; an unknown id is refused before it is reached.
    return bridge->textToValue(index, juce::String::fromUTF8(display), value);
}

const clap_plugin_params_t ClapPlugin::params{
    [](const clap_plugin_t*) { return static_cast<uint32_t>(numParameters); },
    [](const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    { return info != nullptr && of(p).parameterInfo(index, *info); },
    [](const clap_plugin_t* p, clap_id id, double* value)
    { return value != nullptr && of(p).parameterValue(id, *value); },
    [](const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size)
    { return of(p).valueToText(id, value, display, size); },
    [](const clap_plugin_t* p, clap_id id, const char* display, double* value)
    { return value != nullptr && of(p).textToValue(id, display, *value); },
    [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        auto& self = of(p);
        // Active, this runs with process() on the audio thread, so the knobs wait for the host's
        // main-thread callback.
        self.audio.flush(in, out);
        // Inactive, the flush runs on the main thread: the knobs may follow at once.
        if (!self.active && self.bridge != nullptr && self.onMainThreadAsHostSays())
            self.bridge->showHostChanges();
        else
            self.tellMainThreadOfHostChanges();
    }};

// --- state -------------------------------------------------------------------------------------

bool ClapPlugin::saveState(const clap_ostream_t* stream)
{
    // State is saved only after init(), and only on the main thread when the host can say which
    // thread that is.
    if (stream == nullptr || stream->write == nullptr || bridge == nullptr ||
        !onMainThreadAsHostSays())
        return false;
    messageLoop->claimCurrentThread();
    const juce::MemoryBlock chunk = bridge->saveState();
    const auto* bytes = static_cast<const char*>(chunk.getData());
    // Writes loop because a stream may take fewer bytes than offered; a zero or negative count
    // ends the save as failed.
    for (size_t written = 0; written < chunk.getSize();)
    {
        const int64_t count = stream->write(stream, bytes + written, chunk.getSize() - written);
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

bool ClapPlugin::loadState(const clap_istream_t* stream)
{
    if (stream == nullptr || stream->read == nullptr || bridge == nullptr ||
        !onMainThreadAsHostSays())
        return false;
    messageLoop->claimCurrentThread();
    std::vector<char> bytes;
    char buffer[4096];
    for (;;)
    {
        // Reads until a zero count, and a negative count is an error. A stream that would exceed
        // largestState is refused before the excess is copied.
        const int64_t count = stream->read(stream, buffer, sizeof buffer);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        if (static_cast<int64_t>(bytes.size()) + count > largestState)
            return false;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // After the bridge restores the values, a values rescan makes the host read every parameter
    // again.
    if (!bridge->loadState(bytes.data(), static_cast<int>(bytes.size())))
        return false;
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

const clap_plugin_state_t ClapPlugin::state{
    [](const clap_plugin_t* p, const clap_ostream_t* stream) { return of(p).saveState(stream); },
    [](const clap_plugin_t* p, const clap_istream_t* stream) { return of(p).loadState(stream); }};

// --- latency and audio ports -------------------------------------------------------------------

const clap_plugin_latency_t ClapPlugin::latency{
    [](const clap_plugin_t* p) { return static_cast<uint32_t>(of(p).audio.latency()); }};

bool ClapPlugin::audioPortInfo(uint32_t index, bool input, clap_audio_port_info_t& info) const
{
    // One main port each way, with the instance's channel count and 64-bit support, which
    // processPart handles alongside 32-bit buffers.
    if (index != 0)
        return false;
    info = {};
    info.id = 0;
    copyText(input ? "Input" : "Output", info.name, sizeof info.name);
    info.flags = CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS;
    info.channel_count = static_cast<uint32_t>(audio.numChannels());
    info.port_type = audio.numChannels() == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    info.in_place_pair = 0;
    return true;
}

const clap_plugin_audio_ports_t ClapPlugin::audioPorts{
    [](const clap_plugin_t*, bool) { return 1u; },
    [](const clap_plugin_t* p, uint32_t index, bool input, clap_audio_port_info_t* info)
    { return info != nullptr && of(p).audioPortInfo(index, input, *info); }};

// --- editor ------------------------------------------------------------------------------------

bool ClapPlugin::createEditor(const char* api, bool floating)
{
    // One editor per instance, only after init(), only for an API and mode EditorWindow supports,
    // and only on the main thread.
    if (editor != nullptr || model == nullptr || !EditorWindow::supportsApi(api, floating) ||
        !onMainThreadAsHostSays())
        return false;
#if JUCE_LINUX
    // JUCE's windows live on the host's timer: without one the editor could not run.
    if (hostTimers == nullptr || hostTimers->register_timer == nullptr ||
        !hostTimers->register_timer(host, editorTimerPeriodMs, &editorTimer))
        return false;
#endif
    messageLoop->claimCurrentThread();
    editor = std::make_unique<EditorWindow>(*model);
    return true;
}

void ClapPlugin::destroyEditor()
{
    if (editorTimer != CLAP_INVALID_ID && hostTimers != nullptr &&
        hostTimers->unregister_timer != nullptr)
        hostTimers->unregister_timer(host, editorTimer);
    // Resetting the id lets a later createEditor register afresh and makes onTimer ignore the old
    // timer.
    editorTimer = CLAP_INVALID_ID;
    if (messageLoop != nullptr)
        messageLoop->claimCurrentThread();
    editor.reset();
}

void ClapPlugin::onTimer(clap_id timer)
{
    // Any timer other than the editor's, or a call before init(), does nothing.
    if (timer != editorTimer || messageLoop == nullptr)
        return;
    // Pending JUCE messages run first; then values the host set reach the knobs.
    messageLoop->dispatchPending();
    bridge->showHostChanges();
    // A GUI Size picked in the editor's menu: the host's frame follows.
    uint32_t width = 0, height = 0;
    // sizeChanged is asked on every tick; the size is read and sent only when it reports a change.
    if (editor != nullptr && editor->sizeChanged() && hostGui != nullptr &&
        hostGui->request_resize != nullptr)
    {
        editor->size(width, height);
        hostGui->request_resize(host, width, height);
    }
}

const clap_plugin_gui_t ClapPlugin::gui{
    [](const clap_plugin_t*, const char* api, bool floating)
    { return EditorWindow::supportsApi(api, floating); },
    [](const clap_plugin_t*, const char** api, bool* floating)
    {
        // Prefers an embedded window, in the API EditorWindow names.
        if (api == nullptr || floating == nullptr)
            return false;
        *api = EditorWindow::preferredApi();
        *floating = false;
        return true;
    },
    [](const clap_plugin_t* p, const char* api, bool floating)
    { return of(p).createEditor(api, floating); },
    [](const clap_plugin_t* p) { of(p).destroyEditor(); },
    [](const clap_plugin_t* p, double scale)
    {
        if (!(scale > 0.0) || of(p).messageLoop == nullptr)
            return false;
        of(p).messageLoop->claimCurrentThread();
        // The factor goes to HostScale's static setter and may arrive before any editor exists.
        HostScale::setHostFactor(static_cast<float>(scale));
        return true;
    },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        if (of(p).editor == nullptr || width == nullptr || height == nullptr)
            return false;
        of(p).editor->size(*width, *height);
        return true;
    },
    [](const clap_plugin_t*) { return true; },
    [](const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        if (of(p).editor == nullptr || hints == nullptr)
            return false;
        // Resizable both ways, with the aspect ratio kept at the editor's current width and
        // height.
        uint32_t width = 0, height = 0;
        of(p).editor->size(width, height);
        *hints = {true, true, true, width, height};
        return true;
    },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        if (of(p).editor == nullptr || width == nullptr || height == nullptr)
            return false;
        // The host's proposed size is replaced by the nearest size the editor offers.
        of(p).editor->nearestOfferedSize(*width, *height);
        return true;
    },
    [](const clap_plugin_t* p, uint32_t width, uint32_t height)
    { return of(p).editor != nullptr && of(p).editor->takeHostSize(width, height); },
    [](const clap_plugin_t* p, const clap_window_t* window)
    {
        if (of(p).editor == nullptr || window == nullptr)
            return false;
        // The loop is claimed for this thread before the editor is put into the host's window;
        // set_transient below always refuses.
        of(p).messageLoop->claimCurrentThread();
        return of(p).editor->attachTo(*window);
    },
    [](const clap_plugin_t*, const clap_window_t*) { return false; },
    [](const clap_plugin_t*, const char*) {},
    [](const clap_plugin_t* p)
    {
        if (of(p).editor == nullptr)
            return false;
        // Show and hide only change the editor's visibility; both fail without an editor.
        of(p).editor->setVisible(true);
        return true;
    },
    [](const clap_plugin_t* p)
    {
        if (of(p).editor == nullptr)
            return false;
        of(p).editor->setVisible(false);
        return true;
    }};

const clap_plugin_timer_support_t ClapPlugin::timerSupport{[](const clap_plugin_t* p, clap_id timer)
                                                           { of(p).onTimer(timer); }};

const void* ClapPlugin::extension(const char* id) const
{
    if (id == nullptr)
        return nullptr;
    struct Entry
    {
        const char* id;
        const void* extension;
    };
    // Only these six extensions are offered. The tables are static and shared, and each callback
    // finds its instance from its plugin argument.
    const Entry entries[] = {{CLAP_EXT_PARAMS, &params},   {CLAP_EXT_STATE, &state},
                             {CLAP_EXT_LATENCY, &latency}, {CLAP_EXT_AUDIO_PORTS, &audioPorts},
                             {CLAP_EXT_GUI, &gui},         {CLAP_EXT_TIMER_SUPPORT, &timerSupport}};
    for (const Entry& entry : entries)
        if (std::strcmp(id, entry.id) == 0)
            return entry.extension;
    return nullptr;
}

} // namespace QBK::TarvelClap
