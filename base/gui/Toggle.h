#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// A two-state switch drawn from a 2-frame strip: the top frame when on, the bottom one when off.
// Clicking flips the state, as any toggle button.
class Toggle : public juce::ToggleButton
{
public:
    static constexpr int size = 80;

    // Only the top-left corner of `area` is used: every switch is 80 x 80.
    Toggle(const juce::String& resourceName, juce::Rectangle<int> area);
    ~Toggle() override;

    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

    int currentFrame() const { return getToggleState() ? 0 : 1; }

    const juce::Image filmstrip;
    const int frameWidth;
    const int frameHeight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Toggle)
};

} // namespace QBK
