/*
 * Keeps the JUCE parameter model and the ParameterExchange in step, working in plain units and
 * converting through PlainValues with each parameter's description from
 * TarvelParameters::atHostIndex. showHostChanges writes the host's values into the model while
 * applyingFromHost is set, so parameterValueChanged ignores them. The editor's moves go the other
 * way: they are marked and queued in the exchange, and then askHostToFlush runs. Texts come from
 * the JUCE parameters themselves, except for the bypass index, which uses Off and On.
 */
#include "ModelBridge.h"

#include "StateChunk.h"
#include "TarvelProcessor.h"

#include <cstdlib>

namespace QBK::TarvelClap
{

namespace
{
// Index 0 means off and index 1 means on. textToValue also accepts "Off" for a Level parameter.
const char* const bypassTexts[] = {"Off", "On"};

// Whether the text starts with a number (after blanks): "5.50", "-3.0 dB", ".5".
bool startsWithNumber(const juce::String& text)
{
    const auto utf8 = text.trimStart().toStdString();
    char* end = nullptr;
    // strtod moves end past any number it parses. Text such as "dB" leaves end at the start, so it
    // counts as no number.
    std::strtod(utf8.c_str(), &end);
    return end != utf8.c_str();
}

// The entry a selector's text names: its own text ("700 CPS"), or its number alone ("3"). A
// frequency that is no entry ("650 CPS") names none: -1.
int entryNamedBy(const TarvelParameters::Parameter& selector, const juce::String& text)
{
    // An entry's own text is matched first, ignoring case.
    for (int entry = 0; entry < selector.numChoices; ++entry)
        if (text.equalsIgnoreCase(selector.choices[entry]))
            return entry;
    // After that only bare digits are taken, so "3.5", "-1" and an empty text name no entry.
    if (text.isEmpty() || !text.containsOnly("0123456789"))
        return -1;
    const int entry = text.getIntValue();
    // The text may have at most three digits and must be below numChoices. With five entries "3"
    // gives 3, while "7" and "0003" give -1.
    return text.length() <= 3 && entry < selector.numChoices ? entry : -1;
}
} // namespace

ModelBridge::ModelBridge(TarvelProcessor& modelToBridge, ParameterExchange& exchangeToUse,
                         std::function<void()> flush)
    : model(modelToBridge), exchange(exchangeToUse), askHostToFlush(std::move(flush))
{
    // The bridge listens to every model parameter, and the destructor uses the model again, so the
    // model must outlive the bridge.
    for (auto* parameter : model.getParameters())
        parameter->addListener(this);
}

ModelBridge::~ModelBridge()
{
    for (auto* parameter : model.getParameters())
        parameter->removeListener(this);
}

juce::RangedAudioParameter* ModelBridge::modelParameter(int index) const
{
    // The host's index is used directly as the position in the model's parameter list; anything
    // outside the count gives null.
    if (index < 0 || index >= TarvelParameters::count)
        return nullptr;
    return dynamic_cast<juce::RangedAudioParameter*>(model.getParameters()[index]);
}

void ModelBridge::setModelValue(int index, double plain)
{
    auto* parameter = modelParameter(index);
    if (parameter == nullptr)
        return;
    const float normalised =
        PlainValues::toNormalised(TarvelParameters::atHostIndex(index), static_cast<float>(plain));
    // The guard lasts until the end of this call, so the listener skips the echo. A value that is
    // already equal is not set again.
    const juce::ScopedValueSetter<bool> fromHost(applyingFromHost, true);
    if (parameter->getValue() != normalised)
        parameter->setValueNotifyingHost(normalised);
}

void ModelBridge::showHostChanges()
{
    // Each value marked since the last call goes into the model, and taking them clears the marks.
    exchange.takeHostChanges([this](int index, double value) { setModelValue(index, value); });
}

juce::MemoryBlock ModelBridge::saveState()
{
    // Any host changes not yet shown are pulled in first, so the chunk holds the host's latest
    // values.
    showHostChanges();
    juce::MemoryBlock chunk;
    model.getStateInformation(chunk);
    return chunk;
}

bool ModelBridge::loadState(const void* data, int sizeInBytes)
{
    const auto xml = parseStateChunk(data, sizeInBytes);
    // The chunk is parsed and its tag checked before setStateInformation, so foreign bytes leave
    // the model unchanged.
    if (xml == nullptr || !xml->hasTagName(model.stateType()))
        return false;
    {
        // The guard stops the listener from queueing each restored value as if the editor had
        // changed it.
        const juce::ScopedValueSetter<bool> fromState(applyingFromHost, true);
        model.setStateInformation(data, sizeInBytes);
    }
    // The state's values for the audio; the host reads them again when told to rescan.
    for (int index = 0; index < TarvelParameters::count; ++index)
        if (auto* parameter = modelParameter(index))
            exchange.setFromMain(index,
                                 PlainValues::fromNormalised(TarvelParameters::atHostIndex(index),
                                                             parameter->getValue()),
                                 false);
    return true;
}

juce::String ModelBridge::valueToText(int index, double plain) const
{
    if (index == bypassIndex)
        return bypassTexts[plain >= 0.5 ? 1 : 0];
    auto* parameter = modelParameter(index);
    if (parameter == nullptr)
        return {};
    const float normalised =
        PlainValues::toNormalised(TarvelParameters::atHostIndex(index), static_cast<float>(plain));
    // The model's own text, limited to 64 characters.
    return parameter->getText(normalised, 64);
}

bool ModelBridge::textToValue(int index, const juce::String& text, double& plain) const
{
    const juce::String trimmed = text.trim();
    if (index == bypassIndex)
    {
        // "off" gives 0 and "ON" gives 1. Any other text must be a number, and that number still
        // has to pass usableValue.
        for (int entry = 0; entry < 2; ++entry)
            if (trimmed.equalsIgnoreCase(bypassTexts[entry]))
                return usableValue(index, entry, plain);
        return startsWithNumber(trimmed) && usableValue(index, trimmed.getDoubleValue(), plain);
    }
    auto* parameter = modelParameter(index);
    if (parameter == nullptr)
        return false;
    const auto& described = TarvelParameters::atHostIndex(index);
    // For a choice parameter, the entry number it names becomes the plain value.
    if (described.kind == TarvelParameters::Kind::Choice)
    {
        const int entry = entryNamedBy(described, trimmed);
        return entry >= 0 && usableValue(index, entry, plain);
    }
    // A Level parameter also takes "Off". Every other text must start with a number, so "abc" is
    // refused before the model parses it.
    const bool off =
        described.kind == TarvelParameters::Kind::Level && trimmed.equalsIgnoreCase(bypassTexts[0]);
    if (!off && !startsWithNumber(trimmed))
        return false;
    // The model's own parser gives a normalised value, which is converted back to plain units.
    const float normalised = parameter->getValueForText(trimmed);
    return usableValue(index, PlainValues::fromNormalised(described, normalised), plain);
}

void ModelBridge::parameterValueChanged(int parameterIndex, float normalised)
{
    // Changes made while host values or a state are being applied are ignored, as are indices
    // outside the host's range.
    if (applyingFromHost || parameterIndex < 0 || parameterIndex >= TarvelParameters::count)
        return;
    const double plain =
        PlainValues::fromNormalised(TarvelParameters::atHostIndex(parameterIndex), normalised);
    // A change that ends at the same plain value as the exchange's sends nothing.
    if (plain == exchange.value(parameterIndex))
        return;
    // Passing true queues a Value event for the host as well as marking the value for the audio.
    exchange.setFromMain(parameterIndex, plain, true);
    askHostToFlush();
}

void ModelBridge::parameterGestureChanged(int parameterIndex, bool starting)
{
    if (parameterIndex < 0 || parameterIndex >= TarvelParameters::count)
        return;
    // A gesture begin or end is queued with the exchange's current value, and then the host is
    // asked to flush.
    exchange.gestureFromEditor(parameterIndex, starting);
    askHostToFlush();
}

} // namespace QBK::TarvelClap
