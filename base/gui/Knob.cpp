#include "Knob.h"

#include "EmbeddedResources.h"
#include "FilmstripFrame.h"

namespace QBK
{

namespace
{
juce::Rectangle<int> boundsAroundCentre(juce::Rectangle<int> area)
{
    return {area.getX() - area.getWidth() / 2, area.getY() - area.getHeight() / 2, area.getWidth(),
            area.getHeight()};
}
} // namespace

Knob::Knob(juce::String resourceName, int frames, juce::Rectangle<int> area)
    : juce::Slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      knobBounds(boundsAroundCentre(area)),
      filmstrip(EmbeddedResources::pluginImage(resourceName.toRawUTF8())), numFrames(frames),
      frameWidth(filmstrip.isValid() ? filmstrip.getWidth() : 0),
      frameHeight(filmstripFrameHeight(filmstrip, frames))
{
    setBounds(knobBounds);
}

Knob::~Knob() = default;

int Knob::currentFrame() const
{
    const auto lo = getMinimum();
    const auto hi = getMaximum();
    // Truncated, not rounded: a continuous knob reaches its last frame only at the maximum.
    const auto frame = int((double(numFrames - 1) / (hi - lo)) * (getValue() - lo));
    return juce::jlimit(0, juce::jmax(0, numFrames - 1), frame);
}

void Knob::paint(juce::Graphics& g)
{
    drawFilmstripFrame(g, filmstrip, currentFrame(), frameWidth, frameHeight,
                       {0, 0, knobBounds.getWidth(), knobBounds.getHeight()});
}

} // namespace QBK
