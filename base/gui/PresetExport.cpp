#include "PresetExport.h"

#include "BaseProcessor.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace QBK
{

namespace
{
constexpr const char* lineEnd = "\r\n";

// The text of a switch position; empty when the switch is bound to no choice parameter.
juce::String choiceText(const BaseProcessor& processor, const juce::String& parameterID, bool on)
{
    const auto* choice =
        dynamic_cast<const juce::AudioParameterChoice*>(processor.findParameter(parameterID));
    if (choice == nullptr)
        return {};
    return choice->choices[on ? 1 : 0];
}
} // namespace

juce::String formatGeneralNumber(double value)
{
    // A stream of its own with the classic locale: a host that switched the process to a
    // comma-decimal locale must not change what the file says.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(6) << value;
    return juce::String(text.str());
}

juce::String composePresetExport(const BaseProcessor& processor,
                                 const juce::OwnedArray<Knob>& knobs,
                                 const juce::OwnedArray<Toggle>& toggles)
{
    juce::String text;
    text << "Preset for " << processor.identity().name << lineEnd << lineEnd;

    for (const auto* knob : knobs)
        text << knob->getComponentID() << ": " << formatGeneralNumber(knob->getValue()) << lineEnd;

    for (const auto* toggle : toggles)
    {
        const auto id = toggle->getComponentID();
        const auto on = toggle->getToggleState();
        text << id << ": " << (on ? "1" : "0") << " " << choiceText(processor, id, on) << lineEnd;
    }
    return text;
}

} // namespace QBK
