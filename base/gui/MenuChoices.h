#pragma once

#include "Menu.h"

// The words, factors and distances behind each menu choice.
namespace QBK::MenuChoices
{

// The item's text in the popup menu.
const char* menuText(Menu::MenuChoice choice);
// The word stored in the settings file; empty for the commands.
const char* settingsText(Menu::MenuChoice choice);
// Global window scale of a size choice; 1 for anything else.
float scaleFactor(Menu::MenuChoice choice);
// Mouse travel in pixels for a full knob sweep; 215 for anything but Medium and Low.
int dragSensitivity(Menu::MenuChoice choice);

// The choices of one preference, in menu order.
struct Group
{
    Menu::MenuChoice first;
    Menu::MenuChoice last;
};
constexpr Group knobModes{Menu::KnobLinear, Menu::KnobCircular};
constexpr Group knobSensitivities{Menu::SensitivityNormal, Menu::SensitivityLow};
constexpr Group uiSizes{Menu::SizeXS, Menu::SizeXXL};

bool contains(Group group, int itemID);
// The choice of `group` whose settings word is exactly `word` (case matters), else `fallback`.
Menu::MenuChoice fromSettingsText(Group group, const juce::String& word, Menu::MenuChoice fallback);

} // namespace QBK::MenuChoices
