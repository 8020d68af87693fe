/*
 * Wraps one typeface to size, measure and draw panel text. `font` builds the sized, letter-spaced
 * font every other method uses. `boxAround` finds a box that puts the capitals' middle on the
 * given point. `drawCentred` draws that box three times, offset up and down, for the engraved
 * relief, while the printed variants draw it once in a single ink.
 */
#include "Engraving.h"

namespace QBK::Artwork
{

Engraving::Engraving(juce::Typeface::Ptr typeface) : face(std::move(typeface)) {}

juce::Font Engraving::font(float height, float letterSpacing) const
{
    juce::Font f(face);
    // The extra kerning factor is a proportion of the height; 0.2 at height 10, for example, adds
    // 2 units after each glyph.
    return f.withHeight(height).withExtraKerningFactor(letterSpacing);
}

float Engraving::widthOf(const juce::String& text, float height, float letterSpacing) const
{
    return font(height, letterSpacing).getStringWidthFloat(text);
}

juce::Rectangle<float> Engraving::boxAround(const juce::String& text, juce::Point<float> centre,
                                            const juce::Font& f) const
{
    // Centre the capitals, not the full ascent-plus-descent box, on the point the text labels;
    // otherwise every legend would sit visibly high.
    juce::GlyphArrangement capital;
    capital.addLineOfText(f, "H", 0.0f, 0.0f);
    // The "H" is laid out with its baseline at 0, so the top of its box is negative, and negating
    // it gives the cap height.
    const auto capHeight = -capital.getBoundingBox(0, -1, true).getY();
    const auto height = f.getHeight();
    // For example, with ascent 9, cap height 7, height 11 and centre y 20, the box centre is 20 +
    // 3.5 + 5.5 − 9 = 20. Its top is then 14.5, so the baseline falls at 23.5 and the capitals
    // span 16.5 to 23.5, centred on 20.
    const auto boxCentreY = centre.y + capHeight * 0.5f + height * 0.5f - f.getAscent();
    // Letter spacing is added after every glyph, the last one too; shift by half of it so the
    // visible letters, not the trailing gap, are centred.
    const auto trailingGap = f.getExtraKerningFactor() * height;
    // The box is 4 units wider than the measured text and exactly one font height tall.
    return juce::Rectangle<float>(f.getStringWidthFloat(text) + 4.0f, height)
        .withCentre({centre.x + trailingGap * 0.5f, boxCentreY});
}

void Engraving::drawCentred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                            float height, juce::Colour paint, float letterSpacing) const
{
    const auto f = font(height, letterSpacing);
    const auto box = boxAround(text, centre, f);
    // The relief offset grows with text size but never drops below 0.35 units; at height 11 it is
    // 0.495.
    const auto relief = juce::jmax(0.35f, height * 0.045f);

    g.setFont(f);
    // The light copy goes below, the dark copy above, and the paint last on top, so only a thin
    // lip of each shows.
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.drawText(text, box.translated(0.0f, relief), juce::Justification::centred, false);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawText(text, box.translated(0.0f, -relief), juce::Justification::centred, false);
    g.setColour(paint);
    g.drawText(text, box, juce::Justification::centred, false);
}

void Engraving::drawPrintedCentred(juce::Graphics& g, const juce::String& text,
                                   juce::Point<float> centre, float height, juce::Colour ink,
                                   float letterSpacing) const
{
    const auto f = font(height, letterSpacing);
    g.setFont(f);
    g.setColour(ink);
    g.drawText(text, boxAround(text, centre, f), juce::Justification::centred, false);
}

void Engraving::drawPrintedLeft(juce::Graphics& g, const juce::String& text,
                                juce::Point<float> leftCentre, float height, juce::Colour ink,
                                float letterSpacing) const
{
    const auto f = font(height, letterSpacing);
    auto box = boxAround(text, leftCentre, f);
    // Only the left edge moves onto the point; the width and the cap-centred vertical place stay
    // as `boxAround` set them.
    box.setX(leftCentre.x);
    g.setFont(f);
    g.setColour(ink);
    g.drawText(text, box, juce::Justification::centredLeft, false);
}

} // namespace QBK::Artwork
