#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK
{

// A filmstrip is one picture holding equal frames stacked top to bottom, each as wide as the
// picture. Draws frame `frame` (of `frameWidth` x `frameHeight` pixels) scaled into `target`;
// an empty strip draws nothing.
void drawFilmstripFrame(juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth,
                        int frameHeight, juce::Rectangle<int> target);

// Height of one frame of `strip` cut into `numFrames`; 0 for an empty picture.
int filmstripFrameHeight(const juce::Image& strip, int numFrames);

} // namespace QBK
