#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK::Artwork
{

// The painted metal of a front panel: colour, light falloff, the grain of the paint, edges and
// the screws that hold it. Pixel textures are seeded, so every build draws the same picture.
namespace PanelSurface
{
// Fills `area` (logical units, drawn through the graphics' transform) with the painted finish.
void paintFinish(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour paint);

// Bevelled edge of the whole panel.
void paintEdges(juce::Graphics& g, juce::Rectangle<float> area);

// A pan-head cross screw of radius `radius`, slot turned by `slotAngle` radians.
void paintScrew(juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

// Adds the paint's grain to every pixel: fine noise plus a slow mottle, `strength` 0..1.
void addGrain(juce::Image& image, float strength, juce::int64 seed);

// A new picture of `area` (logical units) at `scale` pixels a unit: the finish in `paint` with
// its grain (`grainStrength`, `grainSeed` as addGrain takes them), ready for the edges.
juce::Image paintedPanel(juce::Image::PixelFormat format, juce::Rectangle<float> area, float scale,
                         juce::Colour paint, float grainStrength, juce::int64 grainSeed);

// A soft shadow under a shape, built from widening translucent strokes.
void paintSoftShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset,
                     float spread, float opacity);
} // namespace PanelSurface

} // namespace QBK::Artwork
