/*
 * Renders the bottom bar's two icons, the maker's banner and the settings gear. Each is a
 * two-frame filmstrip drawn in logical units at window pixel scale. Frame 0 uses a dimmer grey ink
 * and frame 1 a near-white ink, and each frame is filled black first so the transparent strip
 * takes on the bar's colour.
 */
#include "BarArtwork.h"

#include "ArtworkStyle.h"
#include "Filmstrip.h"

namespace QBK::Artwork
{

namespace
{
juce::Colour inkFor(int frame)
{
    // Frame 0 gets the grey ink and any other frame the light one.
    return frame == 0 ? juce::Colour(0xffa9adb1) : juce::Colour(0xfff4f1ea);
}

// The maker's mark: a ring broken by a short diagonal tail.
void paintMakerMark(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour ink)
{
    juce::Path ring;
    // The ring covers 82 % of a turn from angle 0, which leaves the gap the tail crosses.
    ring.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, 0.0f,
                       juce::MathConstants<float>::twoPi * 0.82f, true);
    g.setColour(ink);
    g.strokePath(ring, juce::PathStrokeType(radius * 0.28f, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    juce::Path tail;
    // The tail runs along the angle of 2.4 radians, from 0.35 to 1.35 times the radius, so it
    // starts inside the ring and ends outside it.
    tail.startNewSubPath(centre.getPointOnCircumference(radius * 0.35f, 2.4f));
    tail.lineTo(centre.getPointOnCircumference(radius * 1.35f, 2.4f));
    g.strokePath(tail, juce::PathStrokeType(radius * 0.28f, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

void paintGear(juce::Graphics& g, juce::Point<float> centre, juce::Colour ink)
{
    const auto teeth = 8;
    const auto outer = 7.6f;
    const auto root = 5.6f;
    juce::Path gear;
    // There are four vertices per tooth, 32 in all, evenly spaced. Indices whose remainder by 4 is
    // 1 or 2 sit at the outer radius; for example, i = 5 is tooth 1's first top corner, at 5 × 2π
    // / 32.
    for (auto i = 0; i < teeth * 4; ++i)
    {
        // Each tooth: rise, flat top, fall, flat root.
        const auto angle = float(i) * juce::MathConstants<float>::twoPi / float(teeth * 4);
        const auto radius = (i % 4 == 1 || i % 4 == 2) ? outer : root;
        const auto p = centre.getPointOnCircumference(radius, angle);
        if (i == 0)
            gear.startNewSubPath(p);
        else
            gear.lineTo(p);
    }
    gear.closeSubPath();
    gear.addEllipse(juce::Rectangle<float>(5.6f, 5.6f).withCentre(centre));
    // Even-odd filling makes the inner circle a hole rather than part of the solid gear.
    gear.setUsingNonZeroWinding(false);
    g.setColour(ink);
    g.fillPath(gear);
}
} // namespace

juce::Image renderBanner(const Engraving& engraving)
{
    // The frames are 342 x 54 pixels; at scale 2 the painter works in 171 x 27 logical units.
    return renderFilmstrip(
        342, 54, 2, windowPixelScale,
        [&](juce::Graphics& g, int frame)
        {
            g.setColour(juce::Colours::black);
            g.fillRect(0, 0, 171, 27);
            paintMakerMark(g, {16.0f, 13.5f}, 6.5f, inkFor(frame));
            engraving.drawPrintedLeft(g, "QUENBROOK", {31.0f, 13.5f}, 12.5f, inkFor(frame), 0.28f);
        });
}

juce::Image renderSettingsIcon()
{
    // The frames are 46 x 54 pixels, which gives 23 x 27 logical units at scale 2.
    return renderFilmstrip(46, 54, 2, windowPixelScale,
                           [](juce::Graphics& g, int frame)
                           {
                               g.setColour(juce::Colours::black);
                               g.fillRect(0, 0, 23, 27);
                               paintGear(g, {11.5f, 13.5f}, inkFor(frame));
                           });
}

} // namespace QBK::Artwork
