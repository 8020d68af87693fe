#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK::Artwork
{

// Text cut into the panel and filled with paint: a dark lip above the letters and a faint
// highlight below them make them read as recessed under light from above.
class Engraving
{
public:
    explicit Engraving(juce::Typeface::Ptr typeface);

    juce::Font font(float height, float letterSpacing = 0.0f) const;

    void drawCentred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                     float height, juce::Colour paint, float letterSpacing = 0.0f) const;

    // Plain text without the engraving relief, for the printed About page and the bottom bar.
    void drawPrintedCentred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                            float height, juce::Colour ink, float letterSpacing = 0.0f) const;

    void drawPrintedLeft(juce::Graphics& g, const juce::String& text, juce::Point<float> leftCentre,
                         float height, juce::Colour ink, float letterSpacing = 0.0f) const;

    float widthOf(const juce::String& text, float height, float letterSpacing = 0.0f) const;

private:
    juce::Rectangle<float> boxAround(const juce::String& text, juce::Point<float> centre,
                                     const juce::Font& f) const;

    juce::Typeface::Ptr face;
};

} // namespace QBK::Artwork
