// What a user types into a host's parameter field, for every parameter: the value read must lie
// inside 0 ... 1, and typing back the text the parameter then shows must land within half a
// display step of it ("what you see is what you get").
#include "FuzzSupport.h"
#include "TarvelProcessor.h"

#include <cmath>
#include <cstdint>

namespace
{

// Half the step of each display: amounts show raw x 10 with two decimals, the level shows
// 20 x raw - 10 dB with one decimal, and an entry names exactly one index.
float halfDisplayStep(juce::AudioProcessorParameter& parameter)
{
    if (dynamic_cast<juce::AudioParameterChoice*>(&parameter) != nullptr)
        return 0.0f;
    if (parameter.getName(16) == "Pow")
        return 0.05f / 20.0f + 1.0e-6f;
    return 0.005f / 10.0f + 1.0e-6f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Hosts hand over text they hold as strings, so it is always valid Unicode; JUCE's strings
    // require valid UTF-8 and read past the end of a sequence cut short.
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (size > 4096 || !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size)))
        return 0;
    // Parsing keeps no state, so one instance serves every input.
    static const auto processor = QBK::TarvelProcessor::create();
    const auto text = juce::String::fromUTF8(bytes, static_cast<int>(size));

    for (auto* parameter : processor->getParameters())
    {
        const std::string name = parameter->getName(16).toStdString();
        const float value = parameter->getValueForText(text);
        Fuzz::require(value >= 0.0f && value <= 1.0f,
                      name + " reads '" + text.toStdString() + "' as " + std::to_string(value));

        const juce::String shown = parameter->getText(value, 1024);
        const float reread = parameter->getValueForText(shown);
        Fuzz::require(std::abs(reread - value) <= halfDisplayStep(*parameter),
                      name + " shows " + std::to_string(value) + " as '" + shown.toStdString() +
                          "', which reads back as " + std::to_string(reread));
    }
    return 0;
}
