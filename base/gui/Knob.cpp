/*
 * Draws a filmstrip knob and lets the keyboard and assistive technology drive it. paint maps the
 * slider value to a frame. keyPressed and the accessibility value both call setValue inside a drag
 * notification, so the host sees one gesture. keyStep serves both the arrow keys and the
 * accessible range, and a FocusMark fed by focus and key events draws the ring or outline.
 */
#include "Knob.h"

#include "FilmstripFrame.h"

namespace QBK
{

namespace
{
// Turns a centre-based area into a top-left one: centre (100, 50) with size 40x30 gives x 80, y
// 35.
juce::Rectangle<int> boundsAroundCentre(juce::Rectangle<int> area)
{
    return {area.getX() - area.getWidth() / 2, area.getY() - area.getHeight() / 2, area.getWidth(),
            area.getHeight()};
}
} // namespace

// The frame sizes read filmstrip, which is declared, and so initialised, before them. An empty
// strip leaves both sizes at 0, and drawing then does nothing.
Knob::Knob(const juce::Image& strip, int frames, juce::Rectangle<int> area)
    : juce::Slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      knobBounds(boundsAroundCentre(area)), filmstrip(strip), numFrames(frames),
      stripFrameWidth(filmstrip.isValid() ? filmstrip.getWidth() : 0),
      stripFrameHeight(filmstripFrameHeight(filmstrip, frames))
{
    setBounds(knobBounds);
    setWantsKeyboardFocus(true);
}

Knob::~Knob() = default;

int Knob::currentFrame() const
{
    // Example: 5 frames over 0..1 at value 0.6 gives int(4 * 0.6) = 2, at 0.99 it gives 3, and
    // only 1.0 gives 4. A stepped 0..4 range with 5 frames shows position i as frame i.
    const auto lo = getMinimum();
    const auto hi = getMaximum();
    // Truncated, not rounded: a continuous knob reaches its last frame only at the maximum.
    const auto frame = int((double(numFrames - 1) / (hi - lo)) * (getValue() - lo));
    return juce::jlimit(0, juce::jmax(0, numFrames - 1), frame);
}

void Knob::paint(juce::Graphics& g)
{
    // A continuous knob's scale lies inside its area, so the focus ring goes round the edge; a
    // selector's position legends reach the edge, so the mark hugs the knob itself instead.
    const juce::Rectangle<int> area{0, 0, knobBounds.getWidth(), knobBounds.getHeight()};
    // A positive interval marks a stepped selector. Its outline is painted before the frame, so
    // the knob covers all of it but a rim.
    const bool selector = getInterval() > 0.0;
    if (selector)
        focusMark.paintOutline(g, filmstrip, currentFrame(), stripFrameWidth, stripFrameHeight,
                               area);
    drawFilmstripFrame(g, filmstrip, currentFrame(), stripFrameWidth, stripFrameHeight, area);
    if (!selector)
        focusMark.paintRound(g, area.toFloat());
}

double Knob::keyStep(bool fine) const
{
    // A continuous knob over 0..1 moves 0.01 per key, or 0.001 with Shift.
    if (getInterval() > 0.0)
        return getInterval();
    return (getMaximum() - getMinimum()) / (fine ? 1000.0 : 100.0);
}

bool Knob::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Keys with Ctrl, Alt or Cmd belong to the host.
    if (!isEnabled() || modifiers.isCtrlDown() || modifiers.isAltDown() ||
        modifiers.isCommandDown())
        return false;

    const int code = key.getKeyCode();
    double target = getValue();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        target += keyStep(modifiers.isShiftDown());
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        target -= keyStep(modifiers.isShiftDown());
    else if (code == juce::KeyPress::homeKey)
        target = getMinimum();
    else if (code == juce::KeyPress::endKey)
        target = getMaximum();
    else
        return false;

    // Only a handled key reaches here. It shows the focus ring and wraps the clamped value change
    // in one host gesture.
    focusMark.keyUsed();
    const ScopedDragNotification gesture(*this);
    setValue(juce::jlimit(getMinimum(), getMaximum(), target), juce::sendNotificationSync);
    return true;
}

void Knob::focusGained(FocusChangeType cause)
{
    focusMark.focusGained(cause);
}

void Knob::focusLost(FocusChangeType)
{
    focusMark.focusLost();
}

namespace
{
class KnobValue : public juce::AccessibilityValueInterface
{
public:
    explicit KnobValue(Knob& knobToWrap) : knob(knobToWrap) {}

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return knob.getValue(); }
    void setValue(double newValue) override
    {
        const juce::Slider::ScopedDragNotification gesture(knob);
        knob.setValue(newValue, juce::sendNotificationSync);
    }
    juce::String getCurrentValueAsString() const override
    {
        return knob.getTextFromValue(knob.getValue());
    }
    void setValueAsString(const juce::String& text) override
    {
        setValue(knob.getValueFromText(text));
    }
    AccessibleValueRange getRange() const override
    {
        return {{knob.getMinimum(), knob.getMaximum()}, knob.keyStep(false)};
    }

private:
    Knob& knob;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{std::make_unique<KnobValue>(*this)});
}

} // namespace QBK
