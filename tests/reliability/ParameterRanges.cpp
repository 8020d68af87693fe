/*
 * Checks a processor's parameters against their ranges and returns a one-line description of the
 * first value out of range, or an empty string when every check passes. The first loop covers each
 * parameter the host sees. It checks the normalised value against 0 ... 1, and for ranged
 * parameters it also checks the denormalised value against the range. The second loop runs only
 * for a QBK::BaseProcessor. It checks the raw values its state keeps, and for choice parameters it
 * also checks that the value is a whole index.
 */
#include "ParameterRanges.h"

#include "BaseProcessor.h"

#include <cmath>

namespace Reliability
{

namespace
{
bool inside(double value, double lowest, double highest)
{
    return value >= lowest && value <= highest; // false for NaN
}

std::string describe(const juce::String& id, const char* what, double value)
{
    // Nine decimals keep a value just past an end visible: 1.000000001 prints as it is rather than
    // rounding to 1.
    return (id + ": " + what + " " + juce::String(value, 9)).toStdString();
}
} // namespace

std::string parameterRangeProblem(juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // A parameter without a range has no ID, so its name, cut to 64 characters, names it in
        // the message.
        const juce::String id =
            ranged != nullptr ? ranged->getParameterID() : parameter->getName(64);
        const double normalised = parameter->getValue();
        if (!inside(normalised, 0.0, 1.0))
            return describe(id, "normalised value", normalised);
        if (ranged == nullptr)
            continue;
        const auto& range = ranged->getNormalisableRange();
        // convertFrom0to1 takes a float, so the normalised value is narrowed before it is
        // converted.
        const double denormalised = ranged->convertFrom0to1(static_cast<float>(normalised));
        if (!inside(denormalised, range.start, range.end))
            return describe(id, "value", denormalised);
    }

    // The values the state chunk keeps, which the framework keeps apart from the parameters.
    if (auto* base = dynamic_cast<QBK::BaseProcessor*>(&processor))
        for (int i = 0; i < base->parameterCount(); ++i)
        {
            auto* parameter = base->parameterAt(i);
            const auto& id = parameter->getParameterID();
            const auto& range = parameter->getNormalisableRange();
            const double raw = base->stateValue(id);
            if (!inside(raw, range.start, range.end))
                return describe(id, "raw value", raw);
            if (dynamic_cast<juce::AudioParameterChoice*>(parameter) != nullptr &&
                raw != std::round(raw))
                return describe(id, "choice index", raw);
        }
    return {};
}

} // namespace Reliability
