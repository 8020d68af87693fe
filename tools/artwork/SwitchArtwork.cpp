/*
 * Renders two-frame strips for the toggle switch and the power lamp, painted in the switch's
 * logical square around its centre. The toggle draws a shadowed washer, a hex nut and a bushing,
 * then a tapered lever with a ball tip pointing up or down. The lamp draws an optional glow, a
 * knurled chrome bezel, a dark seat, a glass lens with facets and a reflection. Each gets lit or
 * dark colours from the frame. Each chrome part uses the same multi-stop gradient, aimed per part.
 */
#include "SwitchArtwork.h"

#include "ArtworkStyle.h"
#include "Filmstrip.h"
#include "PanelSurface.h"

namespace QBK::Artwork
{

namespace
{
juce::Rectangle<float> disc(juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);
}

// Stops at 0.35, 0.55 and 0.8 alternate lighter and darker along the from-to line, giving the
// banded reflection of polished metal. The caller picks the direction.
juce::ColourGradient chrome(juce::Point<float> from, juce::Point<float> to)
{
    juce::ColourGradient gradient(juce::Colour(0xfff4f5f6), from, juce::Colour(0xff4a4e53), to,
                                  false);
    gradient.addColour(0.35, juce::Colour(0xffb9bdc1));
    gradient.addColour(0.55, juce::Colour(0xff7c8186));
    gradient.addColour(0.8, juce::Colour(0xffd7dadd));
    return gradient;
}

void paintHexNut(juce::Graphics& g, juce::Point<float> c)
{
    juce::Path washer;
    // The washer is 3.5 wider than the nut and casts the shadow; the nut and bushing sit on it
    // without their own.
    washer.addEllipse(disc(c, toggleNutRadius + 3.5f));
    PanelSurface::paintSoftShadow(g, washer, {0.8f, 1.8f}, 2.5f, 0.4f);
    g.setGradientFill(chrome({c.x - 14.0f, c.y - 14.0f}, {c.x + 14.0f, c.y + 14.0f}));
    g.fillPath(washer);

    juce::Path nut;
    nut.addPolygon(c, 6, toggleNutRadius, juce::MathConstants<float>::pi / 6.0f);
    g.setGradientFill(chrome({c.x - 10.0f, c.y - 12.0f}, {c.x + 8.0f, c.y + 12.0f}));
    g.fillPath(nut);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.strokePath(nut, juce::PathStrokeType(0.6f));

    // Threaded bushing the lever comes out of.
    g.setColour(juce::Colour(0xff2a2c2f));
    g.fillEllipse(disc(c, 6.0f));
    // The bushing's gradient runs the other way from the nut's, which makes the threaded hole read
    // as hollow.
    g.setGradientFill(chrome({c.x + 4.0f, c.y + 4.0f}, {c.x - 4.0f, c.y - 4.0f}));
    g.fillEllipse(disc(c, 4.6f));
}

// The lever is seen from the front, tilted towards the viewer: it foreshortens and widens
// towards its ball tip.
void paintLever(juce::Graphics& g, juce::Point<float> c, float direction)
{
    // A direction of −1 draws the lever upward and 1 downward.
    const auto tipY = c.y + direction * toggleLeverLength;
    juce::Path lever;
    // The shaft widens from 5.2 at the bushing to 7.2 at the tip, and the ball at the tip has
    // radius 4.6.
    lever.startNewSubPath(c.x - 2.6f, c.y);
    lever.lineTo(c.x - 3.6f, tipY);
    lever.lineTo(c.x + 3.6f, tipY);
    lever.lineTo(c.x + 2.6f, c.y);
    lever.closeSubPath();
    const auto ball = disc({c.x, tipY}, 4.6f);
    lever.addEllipse(ball);

    PanelSurface::paintSoftShadow(g, lever, {2.0f, 3.5f}, 2.5f, 0.35f);
    g.setGradientFill(chrome({c.x - 4.5f, c.y}, {c.x + 4.5f, c.y}));
    g.fillPath(lever);

    // The highlight is centred 2.5 inside the ball's upper-left bounds and darkens towards its
    // lower right.
    juce::ColourGradient ballLight(juce::Colours::white, ball.getX() + 2.5f, ball.getY() + 2.5f,
                                   juce::Colour(0xff5a5e62), ball.getRight(), ball.getBottom(),
                                   true);
    g.setGradientFill(ballLight);
    g.fillEllipse(ball);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    // The outline is drawn after the ball fill, so it edges the ball as well as the shaft.
    g.strokePath(lever, juce::PathStrokeType(0.5f));
}

void paintToggle(juce::Graphics& g, bool leverUp)
{
    const juce::Point<float> c(switchLogicalSize * 0.5f, switchLogicalSize * 0.5f);
    paintHexNut(g, c);
    // The nut is painted first so the lever and its shadow lie over it.
    paintLever(g, c, leverUp ? -1.0f : 1.0f);
}

void paintLamp(juce::Graphics& g, bool lit)
{
    const juce::Point<float> c(switchLogicalSize * 0.5f, switchLogicalSize * 0.5f);
    // The lens sits 5.5 inside the bezel, leaving room for the knurled ring.
    const auto lens = lampBezelRadius - 5.5f;

    if (lit)
    {
        // Glow spilling onto the panel around the bezel.
        juce::ColourGradient halo(juce::Colour(0x66ff5a2a), c.x, c.y, juce::Colour(0x00ff5a2a),
                                  c.x + lampBezelRadius + 17.0f, c.y, true);
        g.setGradientFill(halo);
        g.fillEllipse(disc(c, lampBezelRadius + 17.0f));
    }

    juce::Path bezel;
    bezel.addEllipse(disc(c, lampBezelRadius));
    PanelSurface::paintSoftShadow(g, bezel, {1.0f, 2.2f}, 3.0f, 0.45f);
    g.setGradientFill(chrome({c.x - 16.0f, c.y - 16.0f}, {c.x + 16.0f, c.y + 16.0f}));
    g.fillPath(bezel);

    // Knurled ring on the bezel.
    for (auto k = 0; k < 60; ++k)
    {
        // 60 notches, one every 6°, run from 2.6 to 0.4 inside the bezel edge.
        const auto angle = float(k) * juce::MathConstants<float>::twoPi / 60.0f;
        juce::Path notch;
        notch.startNewSubPath(c.getPointOnCircumference(lampBezelRadius - 2.6f, angle));
        notch.lineTo(c.getPointOnCircumference(lampBezelRadius - 0.4f, angle));
        g.setColour(juce::Colours::black.withAlpha(0.25f));
        g.strokePath(notch, juce::PathStrokeType(0.5f));
    }
    g.setColour(juce::Colour(0xff1a1a1a));
    // This dark seat is 1.2 wider than the lens and shows as a black ring around it.
    g.fillEllipse(disc(c, lens + 1.2f));

    const auto core = lit ? juce::Colour(0xffffd8a0) : juce::Colour(0xff5a1208);
    const auto rim = lit ? Palette::lampRed : juce::Colour(0xff240503);
    juce::ColourGradient glass(core, c.x, c.y, rim, c.x + lens, c.y, true);
    // Only the lit lens gets the middle stop, which adds a hot band between the core and the rim.
    if (lit)
        glass.addColour(0.45, juce::Colour(0xffff6a30));
    g.setGradientFill(glass);
    g.fillEllipse(disc(c, lens));

    // Facets of the jewel lens.
    for (auto k = 0; k < 8; ++k)
    {
        const auto angle = float(k) * juce::MathConstants<float>::twoPi / 8.0f;
        juce::Path facet;
        facet.startNewSubPath(c.getPointOnCircumference(lens * 0.35f, angle));
        facet.lineTo(c.getPointOnCircumference(lens * 0.98f, angle));
        // The facets are fainter when lit, so the glow is not broken up.
        g.setColour(juce::Colours::black.withAlpha(lit ? 0.12f : 0.3f));
        g.strokePath(facet, juce::PathStrokeType(0.5f));
    }

    // A reflection of radius 5 sits up and to the left of centre, stronger when lit.
    juce::ColourGradient reflection(
        juce::Colours::white.withAlpha(lit ? 0.75f : 0.45f), c.x - lens * 0.4f, c.y - lens * 0.45f,
        juce::Colours::transparentWhite, c.x - lens * 0.4f + 5.0f, c.y - lens * 0.45f, true);
    g.setGradientFill(reflection);
    g.fillEllipse(disc({c.x - lens * 0.4f, c.y - lens * 0.45f}, 5.0f));
}
} // namespace

juce::Image renderToggleSwitch(int framePixels)
{
    // Frame 0 has the lever up and frame 1 has it down.
    return renderFilmstrip(framePixels, 2, switchLogicalSize,
                           [](juce::Graphics& g, int frame) { paintToggle(g, frame == 0); });
}

juce::Image renderPowerLamp(int framePixels)
{
    // Frame 0 is the dark lamp and frame 1 the lit one.
    return renderFilmstrip(framePixels, 2, switchLogicalSize,
                           [](juce::Graphics& g, int frame) { paintLamp(g, frame == 1); });
}

} // namespace QBK::Artwork
