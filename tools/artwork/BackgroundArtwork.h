#pragma once

#include "Engraving.h"

namespace QBK::Artwork
{

// The front panel behind the controls: 2560 x 480 pixels for the 1280 x 240 logical picture.
juce::Image renderBackground(const Engraving& engraving);

} // namespace QBK::Artwork
