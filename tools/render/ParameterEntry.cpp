/*
 * Turns command-line text into a parameter's normalised value only after checking it strictly.
 * kindOf sorts a parameter into choice, level or amount, and normalisedValueFor sends the text to
 * that kind's checker. Each checker either throws a UsageError worded from acceptedText or hands a
 * canonical text to the parameter's own getValueForText.
 */
#include "ParameterEntry.h"

#include "UsageError.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace QBK::Render::ParameterEntry
{

namespace
{
constexpr double maxAmount = 10.0;
constexpr double maxLevelDb = 10.0;

// "700 CPS", "700cps" and " 700  Cps" name the same entry.
juce::String comparable(const juce::String& text)
{
    return text.removeCharacters(" \t").toLowerCase();
}

std::optional<double> numberIn(juce::String text)
{
    text = text.trim();
    if (text.isEmpty())
        return std::nullopt;
    const std::string plain = text.toStdString();
    char* end = nullptr;
    const double value = std::strtod(plain.c_str(), &end);
    // end must reach the terminator, so trailing text such as "5x" is refused, and a NaN or
    // infinity that strtod parses is refused as well.
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

UsageError rejection(const juce::RangedAudioParameter& parameter, const std::string& text)
{
    return UsageError(parameter.getParameterID().toStdString() + " cannot be \"" + text +
                      "\"; it takes " + acceptedText(parameter).toStdString());
}

float choiceValue(const juce::RangedAudioParameter& parameter, const std::string& text)
{
    const juce::String wanted = comparable(text);
    // The matched entry is passed in the parameter's own spelling, so its text lookup finds it
    // exactly: "on" matches "On" and becomes getValueForText("On").
    for (const auto& choice : dynamic_cast<const juce::AudioParameterChoice&>(parameter).choices)
        if (comparable(choice) == wanted)
            return parameter.getValueForText(choice);
    throw rejection(parameter, text);
}

float amountValue(const juce::RangedAudioParameter& parameter, const std::string& text)
{
    const auto number = numberIn(text);
    if (!number || *number < 0.0 || *number > maxAmount)
        throw rejection(parameter, text);
    // The number is rewritten with six decimals, so the parameter parses a plain number whatever
    // form the user typed; "1e1" becomes "10.000000".
    return parameter.getValueForText(juce::String(*number, 6));
}

float levelValue(const juce::RangedAudioParameter& parameter, const std::string& text)
{
    juce::String entry = juce::String(text).trim();
    if (entry.equalsIgnoreCase("off"))
        return parameter.getValueForText("Off");
    // The dB suffix is optional and any case, so "-3dB", "-3 db" and "-3" give the same value;
    // numberIn trims the space left behind.
    if (entry.endsWithIgnoreCase("db"))
        entry = entry.dropLastCharacters(2);
    const auto number = numberIn(entry);
    // The limit is on the magnitude: -10 through 10 is accepted, while 10.5 or -12 is refused.
    if (!number || std::fabs(*number) > maxLevelDb)
        throw rejection(parameter, text);
    return parameter.getValueForText(juce::String(*number, 6));
}
} // namespace

Kind kindOf(const juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<const juce::AudioParameterChoice*>(&parameter) != nullptr)
        return Kind::Choice;
    // The output level is the one float parameter with an off position.
    return parameter.getText(0.0f, 16) == "Off" ? Kind::Level : Kind::Amount;
}

float normalisedValueFor(const juce::RangedAudioParameter& parameter, const std::string& text)
{
    switch (kindOf(parameter))
    {
    case Kind::Choice:
        return choiceValue(parameter, text);
    case Kind::Level:
        return levelValue(parameter, text);
    case Kind::Amount:
        break;
    }
    // Amount breaks to this return, so an enumerator not listed above is also treated as an
    // amount.
    return amountValue(parameter, text);
}

juce::String acceptedText(const juce::RangedAudioParameter& parameter)
{
    switch (kindOf(parameter))
    {
    case Kind::Choice:
        return "one of: " +
               dynamic_cast<const juce::AudioParameterChoice&>(parameter).choices.joinIntoString(
                   ", ");
    case Kind::Level:
        return "Off or a level in dB from -10 to 10";
    case Kind::Amount:
        break;
    }
    return "a number from 0 to 10";
}

} // namespace QBK::Render::ParameterEntry
