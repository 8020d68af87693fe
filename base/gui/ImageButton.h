/*
 * Declares the filmstrip button. It keeps its strip and the frame size derived from it, and passes
 * focus changes to a FocusMark that paintButton draws.
 */
#pragma once

#include "FocusMark.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// A push button drawn from a strip: frame 0 at rest (hovering included), frame 1 while held.
class ImageButton : public juce::Button
{
public:
    explicit ImageButton(juce::Image image);
    ~ImageButton() override;

    void setFilmstrip(juce::Image image, int frames);
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

    // stateFrames maps released to 0 and pressed to 1; paintButton clamps the result to the
    // strip's last frame.
    int frameFor(bool isDown) const { return stateFrames[isDown ? 1 : 0]; }
    int getNumFrames() const { return numFrames; }
    int getFrameWidth() const { return frameWidth; }
    int getFrameHeight() const { return frameHeight; }

    void focusGained(FocusChangeType cause) override { focusMark.focusGained(cause); }
    void focusLost(FocusChangeType) override { focusMark.focusLost(); }

private:
    const int stateFrames[2] = {0, 1};
    juce::Image filmstrip;
    int numFrames = 1;
    int frameWidth = 0;
    int frameHeight = 0;
    // Holds a reference to this button, and paintButton draws it last.
    FocusMark focusMark{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageButton)
};

} // namespace QBK
