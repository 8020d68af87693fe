#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK::Artwork
{

// The standalone application's icon: a square of the panel's paint with its screws and one of
// its pointer selectors, `pixels` wide, transparent outside the rounded corners.
juce::Image renderAppIcon(int pixels);

} // namespace QBK::Artwork
