#pragma once

#include "PreferenceValues.h"

#include <juce_core/juce_core.h>

namespace QBK
{

// The three editor preferences as the settings file gives them.
struct UserSettings
{
    MenuChoice knobMode = MenuChoiceValues::KnobLinear;
    MenuChoice knobSensitivity = MenuChoiceValues::SensitivityNormal;
    MenuChoice uiSize = MenuChoiceValues::SizeM;
};

inline bool operator==(const UserSettings& a, const UserSettings& b)
{
    return a.knobMode == b.knobMode && a.knobSensitivity == b.knobSensitivity &&
           a.uiSize == b.uiSize;
}

// The preferences in a settings file's text. Never fails: anything missing, mistyped or not
// JSON gives that preference's default. Touches no file, so fuzzers can call it directly.
UserSettings parseUserSettings(const juce::String& fileText);

// The same from the file's raw bytes: a UTF-8 byte-order mark is skipped, and bytes that are
// not UTF-8 give the defaults.
UserSettings parseUserSettingsFile(const void* bytes, size_t numBytes);

// The preferences stored at `file`: the defaults when nothing readable is there.
UserSettings readUserSettings(const juce::File& file);

// The file's exact text: a JSON object, two-space indent, CR LF line ends, no final line end.
juce::String formatUserSettings(juce::DynamicObject& settings);

// Replaces `file` as a whole, creating its folder (and replacing a plain file that stands where
// the folder should be). On failure the previous file stays as it was.
bool writeUserSettings(const juce::File& file, juce::DynamicObject& settings);

} // namespace QBK
