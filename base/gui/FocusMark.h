#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// Where the keyboard focus is: a thin cream ring, the colour of the panel's engraved legends,
// around the control. It shows once the keyboard is in use (the focus came by Tab, or the control
// took a key) and not after a mouse click, so a mouse user never sees it.
class FocusMark
{
public:
    explicit FocusMark(juce::Component& control);

    void focusGained(juce::Component::FocusChangeType cause);
    void focusLost();
    // A key the control acted on: the user works from the keyboard.
    void keyUsed();

    bool isShown() const { return shown; }

    // A ring just inside `area`, round or with rounded corners.
    void paintRound(juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintSquare(juce::Graphics& g, juce::Rectangle<float> area) const;
    // An outline hugging the shape of a filmstrip frame (drawn into `target`), for knobs whose
    // legends crowd round them; paint it before the frame itself.
    void paintOutline(juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth,
                      int frameHeight, juce::Rectangle<int> target) const;

    static const juce::Colour colour;

private:
    void show(bool shouldShow);

    juce::Component& control;
    bool shown = false;
};

} // namespace QBK
