#pragma once

namespace QBK
{

// The values of the three preferences. They are also the settings menu's item identifiers, so 0
// stays free for "dismissed"; the menu's commands follow them (MenuChoices.h).
struct MenuChoiceValues
{
    enum MenuChoice : int
    {
        KnobLinear = 1,
        KnobCircular = 2,
        SensitivityNormal = 3,
        SensitivityMedium = 4,
        SensitivityLow = 5,
        SizeXS = 6,
        SizeS = 7,
        SizeM = 8,
        SizeL = 9,
        SizeXL = 10,
        SizeXXL = 11
    };
};
using MenuChoice = MenuChoiceValues::MenuChoice;

} // namespace QBK
