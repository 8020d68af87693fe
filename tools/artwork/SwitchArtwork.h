#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK::Artwork
{

// Both strips hold two 80 x 80 logical frames; the top frame is the switch's "on" state.

// Bat-handle toggle: lever up in the top frame (equaliser in), down in the bottom frame.
juce::Image renderToggleSwitch(int framePixels);

// Pilot lamp of the power switch. The switch is "on" when the output is switched off, so the
// top frame shows the lamp dark and the bottom frame shows it lit.
juce::Image renderPowerLamp(int framePixels);

constexpr float switchLogicalSize = 80.0f;
constexpr float toggleNutRadius = 12.5f;
constexpr float toggleLeverLength = 21.0f;
constexpr float lampBezelRadius = 19.0f;

} // namespace QBK::Artwork
