#include "FocusMark.h"

#include <utility>

namespace QBK
{

namespace
{
constexpr float ringWidth = 2.0f;
// A dark edge under the ring keeps it readable where it crosses light artwork.
const juce::Colour shadow = juce::Colours::black.withAlpha(0.5f);
} // namespace

const juce::Colour FocusMark::colour{0xfff1ead9};

FocusMark::FocusMark(juce::Component& controlToMark) : control(controlToMark) {}

void FocusMark::focusGained(juce::Component::FocusChangeType cause)
{
    show(cause == juce::Component::focusChangedByTabKey);
}

void FocusMark::focusLost()
{
    show(false);
}

void FocusMark::keyUsed()
{
    show(control.hasKeyboardFocus(false));
}

void FocusMark::show(bool shouldShow)
{
    if (shown == shouldShow)
        return;
    shown = shouldShow;
    control.repaint();
}

void FocusMark::paintRound(juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (!shown)
        return;
    const auto ring = area.reduced(ringWidth);
    g.setColour(shadow);
    g.drawEllipse(ring.reduced(ringWidth), ringWidth);
    g.setColour(colour);
    g.drawEllipse(ring, ringWidth);
}

void FocusMark::paintSquare(juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (!shown)
        return;
    const auto ring = area.reduced(ringWidth);
    const float corner = ring.getWidth() * 0.12f;
    g.setColour(shadow);
    g.drawRoundedRectangle(ring.reduced(ringWidth), corner, ringWidth);
    g.setColour(colour);
    g.drawRoundedRectangle(ring, corner, ringWidth);
}

void FocusMark::paintOutline(juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth,
                             int frameHeight, juce::Rectangle<int> target) const
{
    if (!shown || !strip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;
    // The frame's shape in the mark's colour, moved a ring width in eight directions: the knob
    // drawn over it leaves an outline of even width round its silhouette.
    g.setColour(colour);
    const int width = juce::roundToInt(ringWidth * 1.5f);
    for (const auto& [dx, dy] :
         {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
        g.drawImage(strip, target.getX() + dx * width, target.getY() + dy * width,
                    target.getWidth(), target.getHeight(), 0, frame * frameHeight, frameWidth,
                    frameHeight, true);
}

} // namespace QBK
