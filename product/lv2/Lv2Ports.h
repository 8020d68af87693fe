#pragma once

#include "TarvelParameters.h"

// Tarvel's LV2 ports, shared by the DSP module, its Turtle generator and the UI. Port values are
// the parameters' plain values, the numbers `tarvel-render --set` takes:
// - a selector or the EQ switch: the entry index 0 .. n - 1;
// - LowBoost, MidCut, HiBoost: the display range 0 .. 10;
// - Pow: the output level in dB, -10 .. 10; below offBelowDb the unit is off, as the knob's
//   bottom position is.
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

// The output level's range in dB and where its off position begins.
constexpr float levelMinimumDb = static_cast<float>(TarvelParameters::levelMinimumDb);
constexpr float levelMaximumDb = static_cast<float>(TarvelParameters::levelMaximumDb);
constexpr float offBelowDb =
    levelMinimumDb + TarvelParameters::levelOffBelow * (levelMaximumDb - levelMinimumDb);

struct PortRange
{
    float minimum;
    float maximum;
};

constexpr PortRange portRange(const TarvelParameters::Parameter& p)
{
    switch (p.kind)
    {
    case TarvelParameters::Kind::Level:
        return {levelMinimumDb, levelMaximumDb};
    case TarvelParameters::Kind::Amount:
        return {TarvelParameters::amountDisplayMinimum, TarvelParameters::amountDisplayMaximum};
    case TarvelParameters::Kind::Choice:
        break;
    }
    return {0.0f, TarvelParameters::rawMaximum(p)};
}

constexpr float portMinimum(const TarvelParameters::Parameter& p)
{
    return portRange(p).minimum;
}

constexpr float portMaximum(const TarvelParameters::Parameter& p)
{
    return portRange(p).maximum;
}

// The entry nearest a choice port's value (never negative here), halves rounded up. Adding 0.5
// and truncating would round 0.49999997 up: the sum is rounded to float first.
constexpr float nearestEntry(float value)
{
    const int below = static_cast<int>(value);
    return static_cast<float>(value - static_cast<float>(below) < 0.5f ? below : below + 1);
}

constexpr float portValueFromNormalised(const TarvelParameters::Parameter& p, float normalised)
{
    const float clamped = normalised < 0.0f ? 0.0f : (normalised > 1.0f ? 1.0f : normalised);
    const float value = portMinimum(p) + clamped * (portMaximum(p) - portMinimum(p));
    if (p.kind == TarvelParameters::Kind::Choice)
        return nearestEntry(value);
    return value;
}

constexpr float portDefault(const TarvelParameters::Parameter& p)
{
    return portValueFromNormalised(p, TarvelParameters::defaultNormalised(p));
}

// Clamps to the port's range; a choice takes the nearest entry, and a value that is not a
// number gives the parameter's default.
constexpr float normalisedFromPortValue(const TarvelParameters::Parameter& p, float portValue)
{
    if (!(portValue == portValue))
        return TarvelParameters::defaultNormalised(p);
    const float minimum = portMinimum(p);
    const float maximum = portMaximum(p);
    float value = portValue < minimum ? minimum : (portValue > maximum ? maximum : portValue);
    if (p.kind == TarvelParameters::Kind::Choice)
        value = nearestEntry(value);
    return (value - minimum) / (maximum - minimum);
}

constexpr float portValueFromNormalised(int hostIndex, float normalised)
{
    return portValueFromNormalised(TarvelParameters::atHostIndex(hostIndex), normalised);
}

constexpr float normalisedFromPortValue(int hostIndex, float portValue)
{
    return normalisedFromPortValue(TarvelParameters::atHostIndex(hostIndex), portValue);
}

namespace Checks
{
constexpr bool defaultsRoundTrip()
{
    for (const auto& p : TarvelParameters::table)
        if (normalisedFromPortValue(p, portDefault(p)) != TarvelParameters::defaultNormalised(p))
            return false;
    return true;
}
static_assert(defaultsRoundTrip(), "a parameter's default must be a port value that maps back");
static_assert(TarvelParameters::atHostIndex(numParameterPorts - 1).hostIndex ==
                  numParameterPorts - 1,
              "the parameter ports are the host indices 0 .. count - 1");
} // namespace Checks

} // namespace QBK::TarvelLv2
