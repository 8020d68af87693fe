/*
 * Restyles JUCE's V4 look for the bottom bar. The constructor sets combo-box and popup-menu
 * colours from four shared constants, and both font overrides use the embedded typeface.
 */
#include "BottomBarLookAndFeel.h"

#include "EmbeddedResources.h"

namespace QBK
{

namespace
{
const juce::Colour barBox{0xff17191b};
const juce::Colour barText{0xffd9d4c8};
const juce::Colour barOutline{0xff3a3e42};
const juce::Colour barHighlight{0xff3b4b58};
} // namespace

BottomBarLookAndFeel::BottomBarLookAndFeel()
{
    setColour(juce::ComboBox::backgroundColourId, barBox);
    setColour(juce::ComboBox::textColourId, barText);
    setColour(juce::ComboBox::outlineColourId, barOutline);
    // Focus shows only as a brighter outline.
    setColour(juce::ComboBox::focusedOutlineColourId, barOutline.brighter(0.4f));
    setColour(juce::ComboBox::arrowColourId, barText.withAlpha(0.7f));
    setColour(juce::PopupMenu::backgroundColourId, barBox);
    setColour(juce::PopupMenu::textColourId, barText);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, barHighlight);
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

juce::Font BottomBarLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // The text is three quarters of the box height, capped at 14: a 16-pixel box gets 12, and a
    // 24-pixel box gets 14.
    return juce::Font(EmbeddedResources::typeface())
        .withHeight(juce::jmin(14.0f, float(box.getHeight()) * 0.75f));
}

juce::Font BottomBarLookAndFeel::getPopupMenuFont()
{
    return juce::Font(EmbeddedResources::typeface()).withHeight(15.0f);
}

} // namespace QBK
