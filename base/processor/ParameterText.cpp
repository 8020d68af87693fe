#include "ParameterText.h"

#include <cmath>

namespace QBK::ParameterText
{

namespace
{
// Writes |count| with at least `minDigits` digits, a point before the last `decimals` digits
// and a leading minus for negative counts, then keeps at most `maxLength` characters.
juce::String fixedPoint(double count, int minDigits, int decimals, int maxLength)
{
    juce::String digits(static_cast<juce::int64>(std::fabs(count)));
    digits = digits.paddedLeft('0', minDigits);
    juce::String text =
        digits.dropLastCharacters(decimals) + "." + digits.getLastCharacters(decimals);
    if (count < 0)
        text = "-" + text;
    return text.substring(0, maxLength);
}

// The framework's number reading; "nan" reads as no number at all, so it can never become a
// parameter value.
double leadingNumber(const juce::String& text)
{
    const double value = text.getDoubleValue();
    return std::isnan(value) ? 0.0 : value;
}
} // namespace

juce::String amountToText(float raw, float minimum, float maximum, const juce::String& label)
{
    const float x = static_cast<float>(static_cast<double>(raw) * (maximum - minimum) + minimum);
    const double hundredths = std::round(static_cast<double>(x) * 100.0);
    if (!std::isfinite(hundredths))
        return "0.00" + label;
    return fixedPoint(hundredths, 3, 2, 5) + label;
}

float amountFromText(const juce::String& text, float minimum, float maximum)
{
    return (static_cast<float>(leadingNumber(text)) - minimum) / (maximum - minimum);
}

juce::String levelToText(float raw)
{
    if (!(raw > 0.0f))
        return "Off";
    const float decibels = static_cast<float>(static_cast<double>(raw) * 20.0 - 10.0);
    const float t = decibels * 100.0f * 0.01f;
    const double tenths = std::round(static_cast<double>(t) * 10.0);
    if (!std::isfinite(tenths))
        return "Off";
    return fixedPoint(tenths, 2, 1, 4);
}

float levelFromText(const juce::String& text)
{
    if (text.trim().equalsIgnoreCase("Off"))
        return 0.0f;
    return static_cast<float>(leadingNumber(text) * 0.05 + 0.5);
}

} // namespace QBK::ParameterText
