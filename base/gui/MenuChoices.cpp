#include "MenuChoices.h"

namespace QBK::MenuChoices
{

namespace
{
struct ChoiceTexts
{
    Menu::MenuChoice choice;
    const char* menuText;
    const char* settingsText;
};

constexpr ChoiceTexts choiceTexts[] = {
    {Menu::KnobLinear, "Linear", "linear"},
    {Menu::KnobCircular, "Circular", "circular"},
    {Menu::SensitivityNormal, "Normal", "normal"},
    {Menu::SensitivityMedium, "Medium", "medium"},
    {Menu::SensitivityLow, "Low", "low"},
    {Menu::SizeXS, "XS (80%)", "xs"},
    {Menu::SizeS, "S (90%)", "s"},
    {Menu::SizeM, "M (100%)", "m"},
    {Menu::SizeL, "L (110%)", "l"},
    {Menu::SizeXL, "XL (150%)", "xl"},
    {Menu::SizeXXL, "XXL (200%)", "xxl"},
    {Menu::CheckForUpdates, "Check for Updates...", ""},
    {Menu::OpenManual, "Open Manual...", ""},
    {Menu::ShowAbout, "About...", ""},
    {Menu::ShowInfo, "Plugin/DAW Info...", ""},
    {Menu::SavePreset, "Save Preset...", ""},
};

const ChoiceTexts* find(Menu::MenuChoice choice)
{
    for (const auto& entry : choiceTexts)
        if (entry.choice == choice)
            return &entry;
    return nullptr;
}
} // namespace

const char* menuText(Menu::MenuChoice choice)
{
    const auto* entry = find(choice);
    return entry != nullptr ? entry->menuText : "";
}

const char* settingsText(Menu::MenuChoice choice)
{
    const auto* entry = find(choice);
    return entry != nullptr ? entry->settingsText : "";
}

float scaleFactor(Menu::MenuChoice choice)
{
    switch (choice)
    {
    case Menu::SizeXS:
        return 0.8f;
    case Menu::SizeS:
        return 0.9f;
    case Menu::SizeL:
        return 1.1f;
    // The menu names 150 % and 200 % after L's 110 %: the wider step is intended.
    case Menu::SizeXL:
        return 1.5f;
    case Menu::SizeXXL:
        return 2.0f;
    default:
        return 1.0f;
    }
}

int dragSensitivity(Menu::MenuChoice choice)
{
    switch (choice)
    {
    case Menu::SensitivityMedium:
        return 290;
    case Menu::SensitivityLow:
        return 370;
    default:
        return 215;
    }
}

bool contains(Group group, int itemID)
{
    return itemID >= group.first && itemID <= group.last;
}

Menu::MenuChoice fromSettingsText(Group group, const juce::String& word, Menu::MenuChoice fallback)
{
    for (auto id = int(group.first); id <= int(group.last); ++id)
    {
        const auto choice = Menu::MenuChoice(id);
        if (word == settingsText(choice))
            return choice;
    }
    return fallback;
}

} // namespace QBK::MenuChoices
