#pragma once

#include "ParameterExchange.h"

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::TarvelClap
{

// Keeps the JUCE parameter model (the editor's knobs, the state chunk, the parameters' texts) and
// the host's plain values in step, on the host's main thread: what the user does in the editor
// goes to the host as gestures and values, what the host sets moves the knobs without being sent
// back, and a restored state reaches both the audio and the host's view.
class ModelBridge : private juce::AudioProcessorParameter::Listener
{
public:
    // `askHostToFlush` runs after each change the host must hear (the editor's).
    ModelBridge(TarvelProcessor& model, ParameterExchange& exchange,
                std::function<void()> askHostToFlush);
    ~ModelBridge() override;

    // The values the host set since the last call, into the model.
    void showHostChanges();

    // The state chunk, as the processor writes it for every other format.
    juce::MemoryBlock saveState();
    // False, and nothing changed, for bytes that are not a state chunk of ours.
    bool loadState(const void* data, int sizeInBytes);

    // The parameter's own text for a plain value, and back (false: not a text it takes).
    juce::String valueToText(int index, double plain) const;
    bool textToValue(int index, const juce::String& text, double& plain) const;

private:
    void parameterValueChanged(int parameterIndex, float normalised) override;
    void parameterGestureChanged(int parameterIndex, bool starting) override;
    juce::RangedAudioParameter* modelParameter(int index) const;
    void setModelValue(int index, double plain);

    TarvelProcessor& model;
    ParameterExchange& exchange;
    const std::function<void()> askHostToFlush;
    // While the host's values (or a state) move the model, its listeners send nothing back.
    bool applyingFromHost = false;

    JUCE_DECLARE_NON_COPYABLE(ModelBridge)
};

} // namespace QBK::TarvelClap
