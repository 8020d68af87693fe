#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// The look of the widgets in the editor's black bottom bar: dark boxes with light text in the
// editor's typeface, so the preset selector reads as part of the bar and not as a stray widget.
class BottomBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BottomBarLookAndFeel();

    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
};

} // namespace QBK
