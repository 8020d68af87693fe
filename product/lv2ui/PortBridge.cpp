/*
 * Mirrors control ports and parameters in both directions. portEvent turns a host float into a
 * normalised value and sets the parameter. The parameter listener writes the user's changes to the
 * port and passes the start and end of each gesture on as touch. Both directions share
 * knownPortValues, so the UI only writes a value the port is not already known to hold.
 */
#include "PortBridge.h"

#include "Lv2Ports.h"

#include <cstring>
#include <limits>

namespace QBK::TarvelLv2
{

namespace
{
constexpr uint32_t floatProtocol = 0; // ui:floatProtocol, the format of a control port's value
} // namespace

// Every slot of knownPortValues starts as NaN, which compares unequal to every float, so the first
// change of each parameter is always written.
PortBridge::PortBridge(juce::AudioProcessor& processorToBridge, Host hostCalls)
    : processor(processorToBridge), host(hostCalls),
      userIsDragging(static_cast<size_t>(numParameterPorts), false),
      knownPortValues(static_cast<size_t>(numParameterPorts),
                      std::numeric_limits<float>::quiet_NaN())
{
    const auto& parameters = processor.getParameters();
    jassert(parameters.size() == numParameterPorts);
    for (auto* parameter : parameters)
        parameter->addListener(this);
}

PortBridge::~PortBridge()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener(this);
}

void PortBridge::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    const auto hostIndex = static_cast<int>(port);
    if (!isParameterPort(hostIndex) || format != floatProtocol || bufferSize != sizeof(float) ||
        buffer == nullptr)
        return;
    // While the user drags a control, the host reports back the values the drag wrote, some of
    // them late: following them would make the knob jump under the mouse.
    if (userIsDragging[static_cast<size_t>(hostIndex)])
        return;
    auto* parameter = processor.getParameters()[hostIndex];
    if (parameter == nullptr)
        return;

    float portValue = 0.0f;
    std::memcpy(&portValue, buffer, sizeof portValue);
    const auto& carried = parameterAtPort(hostIndex);
    // The remembered value is rebuilt from the normalised value instead of being the raw port
    // value. It then has exactly the form that parameterValueChanged computes for the same
    // setting.
    const float normalised = PlainValues::toNormalised(carried, portValue);
    knownPortValues[static_cast<size_t>(hostIndex)] =
        PlainValues::fromNormalised(carried, normalised);
    // setValueNotifyingHost calls the listeners synchronously, so parameterValueChanged sees this
    // flag and does not echo the host's own value back to the port.
    const juce::ScopedValueSetter<bool> fromHost(applyingPortEvent, true);
    parameter->setValueNotifyingHost(normalised);
}

void PortBridge::parameterValueChanged(int parameterIndex, float normalised)
{
    if (applyingPortEvent || !isParameterPort(parameterIndex) || host.write == nullptr)
        return;
    const float portValue =
        PlainValues::fromNormalised(parameterAtPort(parameterIndex), normalised);
    auto& known = knownPortValues[static_cast<size_t>(parameterIndex)];
    // Exact equality holds because both sides come from fromNormalised. A repeated value, such as
    // a preset reloading an unchanged parameter, sends nothing.
    if (portValue == known)
        return;
    known = portValue;
    host.write(host.controller, static_cast<uint32_t>(controlPort(parameterIndex)),
               sizeof portValue, floatProtocol, &portValue);
}

void PortBridge::parameterGestureChanged(int parameterIndex, bool starting)
{
    if (!isParameterPort(parameterIndex))
        return;
    // Recorded even when the host has no touch feature, because portEvent relies on it to ignore
    // reported values during the drag.
    userIsDragging[static_cast<size_t>(parameterIndex)] = starting;
    if (host.touch != nullptr && host.touch->touch != nullptr)
        host.touch->touch(host.touch->handle, static_cast<uint32_t>(controlPort(parameterIndex)),
                          starting);
}

} // namespace QBK::TarvelLv2
