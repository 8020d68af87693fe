/*
 * Draws a two-frame switch, flips it from the keyboard, tracks its focus ring, and describes it to
 * assistive technology. Painting picks the frame from currentFrame() and then has the FocusMark
 * draw a ring inside it, and key presses and focus changes feed that same FocusMark. The
 * accessibility handler reports the position through isOn(), so setTopPositionMeansOn changes what
 * is announced but not what is drawn. Its press and toggle actions both call triggerClick, just as
 * a mouse click would.
 */
#include "Toggle.h"

#include "FilmstripFrame.h"

namespace QBK
{

// The frame sizes are taken from the member filmstrip, which works because it is declared before
// them; an invalid image gives a width of 0.
Toggle::Toggle(const juce::Image& strip, juce::Rectangle<int> area)
    : filmstrip(strip), frameWidth(filmstrip.isValid() ? filmstrip.getWidth() : 0),
      frameHeight(filmstripFrameHeight(filmstrip, 2))
{
    // Example: an area of (10, 20, 200, 40) gives bounds of (10, 20, 80, 80).
    setBounds(area.getX(), area.getY(), size, size);
}

Toggle::~Toggle() = default;

void Toggle::paintButton(juce::Graphics& g, bool, bool)
{
    // Hover and press are not shown: a real switch only has its two positions.
    drawFilmstripFrame(g, filmstrip, currentFrame(), frameWidth, frameHeight, getLocalBounds());
    // Round the switch itself, clear of the legends above and below it.
    const float ring = float(size) * 0.7f;
    focusMark.paintRound(g, getLocalBounds().toFloat().withSizeKeepingCentre(ring, ring));
}

bool Toggle::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const bool flips = key.getKeyCode() == juce::KeyPress::spaceKey ||
                       key.getKeyCode() == juce::KeyPress::returnKey;
    // Returning false leaves the key to the parent, so other keys and shortcuts with Ctrl, Alt or
    // Command still reach the editor; Shift alone does not prevent a flip.
    if (!isEnabled() || !flips || modifiers.isCtrlDown() || modifiers.isAltDown() ||
        modifiers.isCommandDown())
        return false;
    focusMark.keyUsed();
    triggerClick();
    return true;
}

void Toggle::focusGained(FocusChangeType cause)
{
    focusMark.focusGained(cause);
}

void Toggle::focusLost(FocusChangeType)
{
    focusMark.focusLost();
}

namespace
{
class SwitchPosition : public juce::AccessibilityTextValueInterface
{
public:
    explicit SwitchPosition(const Toggle& toggleToRead) : toggle(toggleToRead) {}

    bool isReadOnly() const override { return true; }
    // Follows isOn() and not the raw toggle state, so a switch whose top position means off reads
    // "Off" while it is in that position.
    juce::String getCurrentValueAsString() const override { return toggle.isOn() ? "On" : "Off"; }
    // The interface is read-only, so any text written here is ignored.
    void setValueAsString(const juce::String&) override {}

private:
    const Toggle& toggle;
};

class SwitchAccessibility : public juce::AccessibilityHandler
{
public:
    explicit SwitchAccessibility(Toggle& toggleToWrap)
        : juce::AccessibilityHandler(
              toggleToWrap, juce::AccessibilityRole::toggleButton,
              juce::AccessibilityActions()
                  .addAction(juce::AccessibilityActionType::press,
                             [&toggleToWrap] { toggleToWrap.triggerClick(); })
                  .addAction(juce::AccessibilityActionType::toggle,
                             [&toggleToWrap] { toggleToWrap.triggerClick(); }),
              Interfaces{std::make_unique<SwitchPosition>(toggleToWrap)}),
          toggle(toggleToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = AccessibilityHandler::getCurrentState().withCheckable();
        // Always checkable, and checked only while isOn() holds.
        return toggle.isOn() ? state.withChecked() : state;
    }

private:
    const Toggle& toggle;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> Toggle::createAccessibilityHandler()
{
    return std::make_unique<SwitchAccessibility>(*this);
}

} // namespace QBK
