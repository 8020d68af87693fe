#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK::Artwork
{

// Proportions of the knobs in logical units. The panel's scales are engraved just outside them,
// so the background painter reads the same numbers.
struct RoundKnobShape
{
    float logicalSize; // side of the control's square
    float skirtRadius;
    float capRadius;
    bool metalSkirt;
};

constexpr RoundKnobShape amountKnobShape{110.0f, 31.0f, 22.0f, false};
constexpr RoundKnobShape outputKnobShape{100.0f, 23.5f, 16.5f, true};

struct PointerKnobShape
{
    float logicalSize;
    float hubRadius; // round body under the pointer
    float tipRadius; // reach of the pointer's tip
};

constexpr PointerKnobShape selectorKnobShape{110.0f, 19.0f, 33.0f};

// A skirted round knob with a fluted cap, `numFrames` positions over the rotary arc.
juce::Image renderRoundKnob(const RoundKnobShape& shape, int framePixels, int numFrames);

// A pointer ("chicken head") selector, `numFrames` detented positions over the rotary arc.
juce::Image renderPointerKnob(const PointerKnobShape& shape, int framePixels, int numFrames);

} // namespace QBK::Artwork
