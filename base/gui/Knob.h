#pragma once

#include "FocusMark.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// A rotary control drawn from a filmstrip the product hands it. The frame shown is
// linear in the slider's value over its range, so a choice parameter with n entries and an
// n-frame strip shows entry i as frame i.
class Knob : public juce::Slider
{
public:
    // `area` gives the knob's centre (x, y) and its width and height. An empty strip draws
    // nothing.
    Knob(const juce::Image& strip, int numFrames, juce::Rectangle<int> area);
    ~Knob() override;

    void paint(juce::Graphics& g) override;

    // Frame shown for the current value.
    int currentFrame() const;

    // Up and Right turn the knob one step clockwise, Down and Left one step back, Home and End
    // to its ends; each change is one gesture for the host. A stepped knob's step is one
    // position; a continuous knob's is a hundredth of its travel, a thousandth with Shift.
    bool keyPressed(const juce::KeyPress& key) override;
    double keyStep(bool fine) const;

    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // What assistive technology reads: a slider whose value text is the parameter's own
    // ("500 CPS", "-3.0 dB"), stepping as the arrow keys do.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    int frameWidth() const { return stripFrameWidth; }
    int frameHeight() const { return stripFrameHeight; }
    bool showsFocusMark() const { return focusMark.isShown(); }

private:
    const juce::Rectangle<int> knobBounds;
    const juce::Image filmstrip;
    const int numFrames;
    const int stripFrameWidth;
    const int stripFrameHeight;
    FocusMark focusMark{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};

} // namespace QBK
