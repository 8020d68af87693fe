#include "Toggle.h"

#include "EmbeddedResources.h"
#include "FilmstripFrame.h"

namespace QBK
{

Toggle::Toggle(const juce::String& resourceName, juce::Rectangle<int> area)
    : filmstrip(EmbeddedResources::pluginImage(resourceName.toRawUTF8())),
      frameWidth(filmstrip.isValid() ? filmstrip.getWidth() : 0),
      frameHeight(filmstripFrameHeight(filmstrip, 2))
{
    setBounds(area.getX(), area.getY(), size, size);
}

Toggle::~Toggle() = default;

void Toggle::paintButton(juce::Graphics& g, bool, bool)
{
    // Hover and press are not shown: a real switch only has its two positions.
    drawFilmstripFrame(g, filmstrip, currentFrame(), frameWidth, frameHeight, getLocalBounds());
}

} // namespace QBK
