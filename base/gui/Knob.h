#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// A rotary control drawn from a filmstrip in the plug-in's picture catalogue. The frame shown is
// linear in the slider's value over its range, so a choice parameter with n entries and an
// n-frame strip shows entry i as frame i.
class Knob : public juce::Slider
{
public:
    // `area` gives the knob's centre (x, y) and its width and height.
    Knob(juce::String resourceName, int numFrames, juce::Rectangle<int> area);
    ~Knob() override;

    void paint(juce::Graphics& g) override;

    // Frame shown for the current value.
    int currentFrame() const;

    const juce::Rectangle<int> knobBounds;
    const juce::Image filmstrip;
    const int numFrames;
    const int frameWidth;
    const int frameHeight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};

} // namespace QBK
