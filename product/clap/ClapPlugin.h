#pragma once

#include "AudioSide.h"
#include "ParameterExchange.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin.h>
#include <memory>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::TarvelClap
{

class EditorWindow;
class MessageLoop;
class ModelBridge;

// One Tarvel instance as a CLAP host sees it. The audio calls go to AudioSide (no JUCE); the
// main thread's (parameters' texts, state, editor) to a JUCE parameter model of the processor,
// which the editor is bound to and which writes the state chunk every format shares.
class ClapPlugin
{
public:
    ClapPlugin(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor,
               int numChannels);
    ~ClapPlugin();

    const clap_plugin_t* clapPlugin() const { return &plugin; }

private:
    static ClapPlugin& of(const clap_plugin_t* plugin);

    // clap_plugin
    bool init();
    bool activate(double sampleRate, uint32_t maximumFrames);
    clap_process_status process(const clap_process_t& process);
    void tellMainThreadOfHostChanges();
    void onMainThread();
    const void* extension(const char* id) const;

    // The extensions' calls.
    bool parameterInfo(uint32_t index, clap_param_info_t& info) const;
    bool parameterValue(clap_id id, double& value) const;
    bool valueToText(clap_id id, double value, char* display, uint32_t size) const;
    bool textToValue(clap_id id, const char* display, double& value) const;
    bool audioPortInfo(uint32_t index, bool input, clap_audio_port_info_t& info) const;
    bool saveState(const clap_ostream_t* stream);
    bool loadState(const clap_istream_t* stream);
    bool createEditor(const char* api, bool floating);
    void destroyEditor();
    void onTimer(clap_id timer);

    bool onMainThreadAsHostSays() const;
    void askHostToFlush() const;

    static const clap_plugin_params_t params;
    static const clap_plugin_state_t state;
    static const clap_plugin_latency_t latency;
    static const clap_plugin_audio_ports_t audioPorts;
    static const clap_plugin_gui_t gui;
    static const clap_plugin_timer_support_t timerSupport;

    clap_plugin_t plugin{};
    const clap_host_t* const host;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_timer_support_t* hostTimers = nullptr;
    const clap_host_thread_check_t* hostThreads = nullptr;
    const clap_host_state_t* hostState = nullptr;

    ParameterExchange exchange;
    AudioSide audio;
    bool active = false;

    std::unique_ptr<MessageLoop> messageLoop;
    std::unique_ptr<TarvelProcessor> model;
    std::unique_ptr<ModelBridge> bridge;
    std::unique_ptr<EditorWindow> editor;
    clap_id editorTimer = CLAP_INVALID_ID;
};

} // namespace QBK::TarvelClap
