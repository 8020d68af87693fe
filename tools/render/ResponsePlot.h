#pragma once

#include "ResponseMeasurement.h"

#include <juce_graphics/juce_graphics.h>

namespace QBK::Render
{

// Draws a measured response as a plot: log frequency axis from 20 Hz to 20 kHz, a dB grid
// that always includes +-12 dB and widens to hold the curve, labelled axes, and the settings
// in the title.
class ResponsePlot
{
public:
    static constexpr int width = 1200;
    static constexpr int height = 700;

    // title: what was measured ("Master"); details: every parameter's value.
    static juce::Image draw(const Response& response, const juce::String& title,
                            const juce::String& details);

    // Writes the image as PNG. Throws std::runtime_error when the file cannot be written.
    static void writePng(const juce::Image& image, const juce::File& file);
};

} // namespace QBK::Render
