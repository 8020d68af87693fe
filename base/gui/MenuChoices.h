#pragma once

#include "PreferenceValues.h"

#include <juce_core/juce_core.h>

namespace QBK
{
// The settings menu's commands, numbered on from the preferences' values (the popup menu's item
// identifiers).
struct MenuCommands
{
    enum Command : int
    {
        CheckForUpdates = MenuChoiceValues::SizeXXL + 1,
        OpenManual,
        ShowAbout,
        ShowInfo,
        SavePreset
    };
};
} // namespace QBK

// The words, factors and distances behind each menu choice.
namespace QBK::MenuChoices
{

// The item's text in the popup menu, a preference's value or a command.
const char* menuText(int itemID);
// The word stored in the settings file; empty for the commands.
const char* settingsText(MenuChoice choice);
// Global window scale of a size choice; 1 for anything else.
float scaleFactor(MenuChoice choice);
// Mouse travel in pixels for a full knob sweep; 215 for anything but Medium and Low.
int dragSensitivity(MenuChoice choice);

// The choices of one preference, in menu order.
struct Group
{
    MenuChoice first;
    MenuChoice last;
};
constexpr Group knobModes{MenuChoiceValues::KnobLinear, MenuChoiceValues::KnobCircular};
constexpr Group knobSensitivities{MenuChoiceValues::SensitivityNormal,
                                  MenuChoiceValues::SensitivityLow};
constexpr Group uiSizes{MenuChoiceValues::SizeXS, MenuChoiceValues::SizeXXL};

bool contains(Group group, int itemID);
// The choice of `group` whose settings word is exactly `word` (case matters), else `fallback`.
MenuChoice fromSettingsText(Group group, const juce::String& word, MenuChoice fallback);

} // namespace QBK::MenuChoices
