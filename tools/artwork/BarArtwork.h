#pragma once

#include "Engraving.h"

namespace QBK::Artwork
{

// Icons of the black bar under the panel, two frames each: at rest (top) and pressed (bottom).

// The maker's banner, 171 x 27 logical per frame.
juce::Image renderBanner(const Engraving& engraving);

// The settings gear, 23 x 27 logical per frame.
juce::Image renderSettingsIcon();

} // namespace QBK::Artwork
