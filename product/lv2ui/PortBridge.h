#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/ui/ui.h>

namespace QBK::TarvelLv2
{

// Keeps the editor's parameters and the plug-in's control ports in step, with nothing but the
// host's port calls in between (the UI may live in another process than the DSP): a value the
// user sets is written to its port, and a port value the host reports moves its parameter
// without being written back. Drags are announced through the host's touch feature, if any.
class PortBridge : private juce::AudioProcessorParameter::Listener
{
public:
    struct Host
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        const LV2UI_Touch* touch = nullptr; // optional
    };

    // The processor's parameters must be in host order (index == host index == port).
    PortBridge(juce::AudioProcessor& processor, Host host);
    ~PortBridge() override;

    // The host's port_event. Ports other than the parameters' and any format other than a
    // plain float are ignored; a value is clamped into the port's range.
    void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);

private:
    void parameterValueChanged(int parameterIndex, float normalised) override;
    void parameterGestureChanged(int parameterIndex, bool starting) override;

    juce::AudioProcessor& processor;
    const Host host;
    bool applyingPortEvent = false;
    std::vector<bool> userIsDragging;
    // What each port holds as far as the UI knows (NaN until known), so that a parameter set
    // to the value it already had (a preset touches all of them) sends nothing.
    std::vector<float> knownPortValues;

    JUCE_DECLARE_NON_COPYABLE(PortBridge)
};

} // namespace QBK::TarvelLv2
