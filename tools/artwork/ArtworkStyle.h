#pragma once

#include <juce_graphics/juce_graphics.h>

// The palette and the one typeface shared by every picture, so the panel, the knobs and the
// About page read as one piece of equipment.
namespace QBK::Artwork
{

namespace Palette
{
const juce::Colour panel{0xff52616e};      // painted steel, blue-grey
const juce::Colour panelDark{0xff3c4853};  // the same paint in shadow
const juce::Colour engraving{0xfff1ead9};  // cream fill of the engraved legends
const juce::Colour brass{0xffd8c28a};      // lettering on the black nameplate
const juce::Colour plate{0xff141618};      // black anodised nameplate
const juce::Colour bakelite{0xff111111};   // knob bodies
const juce::Colour lampRed{0xffff3b1f};    // lit pilot lamp
const juce::Colour aboutInk{0xffe9e2d0};   // text on the About page
const juce::Colour aboutPaper{0xff1b1e22}; // the About page itself
} // namespace Palette

// Pictures of the window are drawn at twice the logical resolution.
constexpr float windowPixelScale = 2.0f;

} // namespace QBK::Artwork
