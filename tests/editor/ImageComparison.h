#pragma once

#include <juce_graphics/juce_graphics.h>

namespace EditorTest
{

// Number of pixels whose colour differs between two images of the same size (all pixels when
// the sizes differ).
int countDifferentPixels(const juce::Image& a, const juce::Image& b);

// True when every pixel is fully transparent.
bool isFullyTransparent(const juce::Image& image);

// Frame `frame` of a strip of `numFrames`, drawn into `width` x `height` the way the controls
// draw it.
juce::Image expectedFrame(const juce::Image& strip, int numFrames, int frame, int width,
                          int height);

} // namespace EditorTest
