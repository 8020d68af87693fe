/*
 * Maps each menu item identifier to its popup text and settings word through one table, and maps
 * each preference value to a scale factor or drag distance through switches. Table lookups scan
 * linearly, and an identifier with no row yields an empty string. fromSettingsText walks a group's
 * identifiers from first to last and compares each one's settings word, so every group relies on
 * its choices being numbered without gaps, as PreferenceValues.h numbers them.
 */
#include "MenuChoices.h"

namespace QBK::MenuChoices
{

namespace
{
struct ChoiceTexts
{
    int itemID;
    const char* menuText;
    const char* settingsText;
};

constexpr ChoiceTexts choiceTexts[] = {
    {MenuChoiceValues::KnobLinear, "Linear", "linear"},
    {MenuChoiceValues::KnobCircular, "Circular", "circular"},
    {MenuChoiceValues::SensitivityNormal, "Normal", "normal"},
    {MenuChoiceValues::SensitivityMedium, "Medium", "medium"},
    {MenuChoiceValues::SensitivityLow, "Low", "low"},
    {MenuChoiceValues::SizeXS, "XS (80%)", "xs"},
    {MenuChoiceValues::SizeS, "S (90%)", "s"},
    {MenuChoiceValues::SizeM, "M (100%)", "m"},
    {MenuChoiceValues::SizeL, "L (110%)", "l"},
    {MenuChoiceValues::SizeXL, "XL (150%)", "xl"},
    {MenuChoiceValues::SizeXXL, "XXL (200%)", "xxl"},
    {MenuCommands::CheckForUpdates, "Check for Updates...", ""},
    {MenuCommands::OpenManual, "Open Manual...", ""},
    {MenuCommands::ShowAbout, "About...", ""},
    {MenuCommands::ShowInfo, "Plugin/DAW Info...", ""},
    {MenuCommands::SavePreset, "Save Preset...", ""},
};

// Linear scan: the first row with the identifier wins, and nullptr for no match, which both text
// lookups turn into an empty string.
const ChoiceTexts* find(int itemID)
{
    for (const auto& entry : choiceTexts)
        if (entry.itemID == itemID)
            return &entry;
    return nullptr;
}
} // namespace

const char* menuText(int itemID)
{
    const auto* entry = find(itemID);
    return entry != nullptr ? entry->menuText : "";
}

const char* settingsText(MenuChoice choice)
{
    const auto* entry = find(choice);
    return entry != nullptr ? entry->settingsText : "";
}

float scaleFactor(MenuChoice choice)
{
    switch (choice)
    {
    case MenuChoiceValues::SizeXS:
        return 0.8f;
    case MenuChoiceValues::SizeS:
        return 0.9f;
    case MenuChoiceValues::SizeL:
        return 1.1f;
    // The menu names 150 % and 200 % after L's 110 %: the wider step is intended.
    case MenuChoiceValues::SizeXL:
        return 1.5f;
    case MenuChoiceValues::SizeXXL:
        return 2.0f;
    default:
        return 1.0f;
    }
}

int dragSensitivity(MenuChoice choice)
{
    switch (choice)
    {
    case MenuChoiceValues::SensitivityMedium:
        return 290;
    case MenuChoiceValues::SensitivityLow:
        return 370;
    default:
        return 215;
    }
}

bool contains(Group group, int itemID)
{
    // Inclusive at both ends: for uiSizes, 6 and 11 belong and 12 (CheckForUpdates) does not.
    return itemID >= group.first && itemID <= group.last;
}

MenuChoice fromSettingsText(Group group, const juce::String& word, MenuChoice fallback)
{
    // Counting in int keeps the loop variable a plain number as it steps past group.last; for
    // knobModes it tries 1, then 2, then stops.
    for (auto id = int(group.first); id <= int(group.last); ++id)
    {
        const auto choice = MenuChoice(id);
        if (word == settingsText(choice))
            return choice;
    }
    return fallback;
}

} // namespace QBK::MenuChoices
