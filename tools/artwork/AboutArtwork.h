#pragma once

#include "Engraving.h"

namespace QBK::Artwork
{

// Everything the About page shows of the unit itself.
struct ProductPictures
{
    juce::Image background;
    juce::Image amountKnob;
    juce::Image lowHighSelector;
    juce::Image midSelector;
    juce::Image outputKnob;
    juce::Image toggleSwitch;
    juce::Image powerLamp;
};

// The About page, 2560 x 480 pixels: the product, its credits, and a clear strip at the top
// right where the editor lays its version label.
juce::Image renderAbout(const Engraving& engraving, const ProductPictures& product);

} // namespace QBK::Artwork
