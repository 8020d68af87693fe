#pragma once

#include "FocusMark.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// A two-state switch drawn from a 2-frame strip: the top frame when on, the bottom one when off.
// Clicking flips the state, as any toggle button.
class Toggle : public juce::ToggleButton
{
public:
    static constexpr int size = 80;

    // Only the top-left corner of `area` is used: every switch is 80 x 80. An empty strip
    // draws nothing.
    Toggle(const juce::Image& strip, juce::Rectangle<int> area);
    ~Toggle() override;

    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

    int currentFrame() const { return getToggleState() ? 0 : 1; }

    // Space and Return flip the switch, as a click does.
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // What the switch reports to assistive technology: checked and "On" in its top position,
    // unless the top position means off (a switch that silences the output).
    void setTopPositionMeansOn(bool meansOn) { topPositionMeansOn = meansOn; }
    bool isOn() const { return getToggleState() == topPositionMeansOn; }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool showsFocusMark() const { return focusMark.isShown(); }

private:
    bool topPositionMeansOn = true;
    const juce::Image filmstrip;
    const int frameWidth;
    const int frameHeight;
    FocusMark focusMark{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Toggle)
};

} // namespace QBK
