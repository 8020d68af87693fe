#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace QBK::Artwork
{

// Draws `numFrames` frames stacked top to bottom. Each frame is painted in the control's logical
// units and scaled by `pixelsPerUnit`, so one drawing serves every strip resolution.
using FramePainter = std::function<void(juce::Graphics&, int frame)>;

juce::Image renderFilmstrip(int frameWidth, int frameHeight, int numFrames, float pixelsPerUnit,
                            const FramePainter& paintFrame);

// Square frames of `framePixels` showing a control whose logical side is `logicalSize`.
juce::Image renderFilmstrip(int framePixels, int numFrames, float logicalSize,
                            const FramePainter& paintFrame);

} // namespace QBK::Artwork
