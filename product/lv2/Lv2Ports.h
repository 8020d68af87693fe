#pragma once

#include "PlainValues.h"
#include "TarvelParameters.h"

// Tarvel's LV2 ports, shared by the DSP module, its Turtle generator and the UI. A control port's
// value is its parameter's plain value (PlainValues.h).
// Plain C++ (no JUCE): the generator runs on the build machine, also in cross builds.
namespace QBK::TarvelLv2
{

inline constexpr const char* pluginUri = "https://quenbrook.example/plugins/tarvel";
inline constexpr const char* monoPluginUri = "https://quenbrook.example/plugins/tarvel#mono";
inline constexpr const char* uiUri = "https://quenbrook.example/plugins/tarvel#ui";

// Control inputs 0 .. 7 are the parameters in host order: port index == host index.
constexpr int numParameterPorts = TarvelParameters::count;
constexpr int enablePort = numParameterPorts; // 1 running, 0 bypassed (lv2:enabled)
constexpr int latencyPort = enablePort + 1;   // output, lv2:reportsLatency
constexpr int firstAudioPort = latencyPort + 1;

// Stereo plug-in.
constexpr int audioInLeftPort = firstAudioPort;
constexpr int audioInRightPort = firstAudioPort + 1;
constexpr int audioOutLeftPort = firstAudioPort + 2;
constexpr int audioOutRightPort = firstAudioPort + 3;
constexpr int numStereoPorts = firstAudioPort + 4;

// Mono plug-in: the same control ports, one audio input and one output.
constexpr int audioInMonoPort = firstAudioPort;
constexpr int audioOutMonoPort = firstAudioPort + 1;
constexpr int numMonoPorts = firstAudioPort + 2;

inline constexpr const char* enableSymbol = "enable";
inline constexpr const char* latencySymbol = "latency";

// The constant latency the plug-in reports, in samples at any rate.
constexpr int latencySamples = 32;

constexpr int controlPort(int hostIndex)
{
    return hostIndex;
}

constexpr bool isParameterPort(int port)
{
    return port >= 0 && port < numParameterPorts;
}

// The parameter a control input carries (valid for isParameterPort(port)).
constexpr const TarvelParameters::Parameter& parameterAtPort(int port)
{
    return TarvelParameters::atHostIndex(port);
}

namespace Checks
{
static_assert(TarvelParameters::atHostIndex(numParameterPorts - 1).hostIndex ==
                  numParameterPorts - 1,
              "the parameter ports are the host indices 0 .. count - 1");
} // namespace Checks

} // namespace QBK::TarvelLv2
