/*
 * Turns the command line's setting steps into processor calls and readable text. applySettings
 * runs each step in the given order, so later steps act on what earlier ones left. settingsName
 * resolves the same steps through the same lookups to build a title, so an unknown preset or
 * parameter throws there too. currentSettingsText reads back every ranged parameter's displayed
 * value.
 */
#include "Settings.h"

#include "ParameterEntry.h"
#include "StateFile.h"
#include "TarvelProcessor.h"
#include "UsageError.h"

namespace QBK::Render
{

namespace
{
juce::StringArray presetNames(const TarvelProcessor& processor)
{
    juce::StringArray names;
    for (int i = 0; i < processor.factoryPresetCount(); ++i)
        names.add(processor.factoryPreset(i).name);
    return names;
}

// A preset by its name (any letter case) or its number in --list-presets.
int presetIndex(const TarvelProcessor& processor, const std::string& text)
{
    // A digits-only entry below the preset count is taken as a number, e.g. "3" selects preset 3
    // when at least four exist. Anything else, including a number too large, falls through to a
    // case-insensitive name match.
    const juce::String entry = juce::String(text).trim();
    if (entry.isNotEmpty() && entry.containsOnly("0123456789"))
    {
        const int number = entry.getIntValue();
        if (number < processor.factoryPresetCount())
            return number;
    }
    const int byName = presetNames(processor).indexOf(entry, true);
    if (byName >= 0)
        return byName;
    throw UsageError("unknown preset \"" + text + "\"; choose a name or number 0-" +
                     std::to_string(processor.factoryPresetCount() - 1) + ": " +
                     presetNames(processor).joinIntoString(", ").toStdString());
}

juce::RangedAudioParameter& parameterById(TarvelProcessor& processor, const std::string& id)
{
    juce::StringArray ids;
    // Only ranged parameters are considered; ids that do not match, ignoring case, are gathered
    // solely to list them in the error.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            if (ranged->getParameterID().equalsIgnoreCase(juce::String(id)))
                return *ranged;
            ids.add(ranged->getParameterID());
        }
    throw UsageError("unknown parameter \"" + id + "\"; the parameters are " +
                     ids.joinIntoString(", ").toStdString());
}

void applyPreset(TarvelProcessor& processor, const std::string& text)
{
    // The processor ignores a program change that comes before its first block, since hosts
    // send one while they set it up; here the choice is the user's own.
    processor.selectPresetAsUser(presetIndex(processor, text));
}

void applyParameter(TarvelProcessor& processor, const std::string& id, const std::string& text)
{
    auto& parameter = parameterById(processor, id);
    // ParameterEntry converts the typed text to the parameter's normalised value before it is set.
    parameter.setValueNotifyingHost(ParameterEntry::normalisedValueFor(parameter, text));
}

void applyState(TarvelProcessor& processor, const std::string& path)
{
    // A relative path is resolved against the working directory, and loadStateFile validates the
    // chunk before the processor gets it.
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    const juce::MemoryBlock chunk = loadStateFile(file, processor);
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
} // namespace

void applySettings(TarvelProcessor& processor, const std::vector<SettingStep>& steps)
{
    for (const auto& step : steps)
        switch (step.kind)
        {
        case SettingStep::Kind::Preset:
            applyPreset(processor, step.text);
            break;
        case SettingStep::Kind::Set:
            applyParameter(processor, step.id, step.text);
            break;
        case SettingStep::Kind::State:
            applyState(processor, step.text);
            break;
        }
}

juce::String settingsName(TarvelProcessor& processor, const std::vector<SettingStep>& steps)
{
    juce::StringArray parts;
    for (const auto& step : steps)
        switch (step.kind)
        {
        case SettingStep::Kind::Preset:
            // The title uses the preset's stored name rather than the typed number or spelling,
            // the parameter's id as the processor declares it, and only the state file's name.
            parts.add(processor.factoryPreset(presetIndex(processor, step.text)).name);
            break;
        case SettingStep::Kind::Set:
            parts.add(parameterById(processor, step.id).getParameterID() + "=" +
                      juce::String(step.text).trim());
            break;
        case SettingStep::Kind::State:
            parts.add(
                juce::File::getCurrentWorkingDirectory().getChildFile(step.text).getFileName());
            break;
        }
    return parts.isEmpty() ? juce::String("Default") : parts.joinIntoString(", ");
}

juce::String currentSettingsText(TarvelProcessor& processor)
{
    juce::StringArray parts;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            const juce::String text = ranged->getCurrentValueAsText();
            const bool isLevel = ParameterEntry::kindOf(*ranged) == ParameterEntry::Kind::Level;
            // Level parameters get a " dB" suffix unless their text is "Off".
            parts.add(ranged->getParameterID() + " " + text +
                      (isLevel && text != "Off" ? " dB" : ""));
        }
    return parts.joinIntoString(", ");
}

} // namespace QBK::Render
