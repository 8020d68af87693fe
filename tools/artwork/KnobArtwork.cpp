/*
 * Renders knob filmstrips: for each frame, RotaryArc gives the angle, and a paint function draws
 * the knob turned to that angle in a square of the shape's logical size, centred at half its side.
 * A round knob is built up in layers, each covering the last: a soft shadow, a bakelite or
 * spun-metal skirt, a pointer line on the skirt, a shadowed fluted cap, an inlaid line and a gloss
 * spot. A pointer knob traces one outline that swells into a pointer and a shorter tail, then
 * fills and bevels it and adds a domed hub, an inlay and gloss. Turning parts follow the frame
 * angle, but the metal lobes, flute shading and gradients all use a fixed light, so highlights
 * stay still while the knob turns.
 */
#include "KnobArtwork.h"

#include "ArtworkStyle.h"
#include "Filmstrip.h"
#include "PanelSurface.h"
#include "RotaryArc.h"
#include "ScalePainter.h"

#include <cmath>

namespace QBK::Artwork
{

namespace
{
// Light comes from the upper left, as on the panel.
constexpr double lightAngle = -0.25 * RotaryArc::pi;

// Square bounds of side 2 × radius centred on `centre`, the form the ellipse calls need to draw a
// circle.
juce::Rectangle<float> disc(juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);
}

// A segment along one dial direction, from radius `from` to radius `to`. With angle 0 it runs
// straight up from the centre.
juce::Path radialLine(juce::Point<float> centre, float from, float to, double angle)
{
    juce::Path line;
    line.startNewSubPath(pointOnDial(centre, from, angle));
    line.lineTo(pointOnDial(centre, to, angle));
    return line;
}

// A black stroke 0.8 wider, at 60% alpha, goes down first, and the coloured stroke goes on top of
// it. This leaves a dark rim 0.4 wide on each side, so the inlay reads as set into the surface.
void strokeInlay(juce::Graphics& g, const juce::Path& line, float width, juce::Colour colour)
{
    const juce::PathStrokeType stroke(width, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(line, juce::PathStrokeType(width + 0.8f, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    g.setColour(colour);
    g.strokePath(line, stroke);
}

// A vertical gradient spans the disc from top to bottom. The rim highlight then fades from the
// upper left to just below the centre, and is stroked 0.6 inside the edge so the 1-unit line stays
// within the disc.
void paintBakeliteSkirt(juce::Graphics& g, juce::Point<float> c, float radius)
{
    juce::ColourGradient body(juce::Colour(0xff2e2e2e), c.x, c.y - radius, juce::Colour(0xff060606),
                              c.x, c.y + radius, false);
    g.setGradientFill(body);
    g.fillEllipse(disc(c, radius));

    juce::ColourGradient rim(juce::Colours::white.withAlpha(0.28f), c.x - radius * 0.5f,
                             c.y - radius, juce::Colours::transparentWhite, c.x,
                             c.y + radius * 0.2f, false);
    g.setGradientFill(rim);
    g.drawEllipse(disc(c, radius - 0.6f), 1.0f);
}

// Spun aluminium: the turning marks catch the light in two opposite lobes.
void paintMetalSkirt(juce::Graphics& g, juce::Point<float> c, float radius)
{
    // 180 wedges of 2° each approximate a continuous angular shading that a linear or radial
    // gradient cannot give.
    const auto wedges = 180;
    for (auto i = 0; i < wedges; ++i)
    {
        const auto from = float(i) * juce::MathConstants<float>::twoPi / float(wedges);
        // The 0.01 radian overlap covers the antialiased seam between neighbouring wedges.
        const auto to = from + juce::MathConstants<float>::twoPi / float(wedges) + 0.01f;
        // cos(2(θ − light)) peaks twice a turn, towards the light and directly away from it. A
        // wedge at lightAngle gets level 0.62 + 0.22 = 0.84, and one a quarter turn away gets
        // 0.40.
        const auto lobe = std::cos(2.0 * (double(from) - lightAngle));
        const auto level = float(0.62 + 0.22 * lobe);
        juce::Path wedge;
        wedge.addPieSegment(disc(c, radius), from, to, 0.0f);
        g.setColour(juce::Colour::fromFloatRGBA(level, level * 1.01f, level * 1.03f, 1.0f));
        g.fillPath(wedge);
    }
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawEllipse(disc(c, radius - 0.3f), 0.6f);
}

void paintFlutedCap(juce::Graphics& g, juce::Point<float> c, float radius, double turn)
{
    g.setColour(juce::Colour(0xff151515));
    g.fillEllipse(disc(c, radius));

    // The flutes turn with the knob but their shading follows the fixed light.
    const auto flutes = 32;
    // Each flute gets 42% of its share of the circumference. For the amount knob's cap of 22:
    // 2π·22/32 ≈ 4.32, times 0.42 ≈ 1.81 units wide.
    const auto fluteWidth = juce::MathConstants<float>::twoPi * radius / float(flutes) * 0.42f;
    for (auto k = 0; k < flutes; ++k)
    {
        // `turn` is added, so the flutes rotate with the frame angle, while `facing` below is
        // measured against the fixed light.
        const auto angle = turn + double(k) * 2.0 * RotaryArc::pi / double(flutes);
        const auto facing = std::cos(angle - lightAngle);
        // jmax clamps flutes facing away to the base level 0.09; the flute pointing at the light
        // reaches 0.26.
        const auto level = float(0.09 + 0.17 * juce::jmax(0.0, facing));
        g.setColour(juce::Colour::fromFloatRGBA(level, level, level, 1.0f));
        g.strokePath(radialLine(c, radius - 3.0f, radius - 0.4f, angle),
                     juce::PathStrokeType(fluteWidth, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded));
    }

    // The dome sits just inside the ring of flutes, whose strokes start 3 units in from the cap's
    // edge.
    const auto top = radius - 3.2f;
    juce::ColourGradient dome(juce::Colour(0xff424242), c.x - top * 0.35f, c.y - top * 0.45f,
                              juce::Colour(0xff0d0d0d), c.x + top * 0.6f, c.y + top * 0.8f, true);
    g.setGradientFill(dome);
    g.fillEllipse(disc(c, top));
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawEllipse(disc(c, top), 0.5f);
}

// A radial gradient centred up and to the left fades to transparent at 0.55 × radius. It fills the
// whole disc, so it only brightens the lit spot.
void paintGloss(juce::Graphics& g, juce::Point<float> c, float radius)
{
    const auto spot = juce::Point<float>(c.x - radius * 0.35f, c.y - radius * 0.45f);
    juce::ColourGradient gloss(juce::Colours::white.withAlpha(0.13f), spot.x, spot.y,
                               juce::Colours::transparentWhite, spot.x + radius * 0.55f, spot.y,
                               true);
    g.setGradientFill(gloss);
    g.fillEllipse(disc(c, radius));
}

void paintRoundKnob(juce::Graphics& g, const RoundKnobShape& shape, double angle)
{
    const auto half = shape.logicalSize * 0.5f;
    const juce::Point<float> c(half, half);

    juce::Path body;
    body.addEllipse(disc(c, shape.skirtRadius));
    // The shadow is offset down and right, away from the upper-left light, and drawn before the
    // skirt so the skirt covers its inner part.
    PanelSurface::paintSoftShadow(g, body, {1.2f, 2.6f}, 3.0f, 0.45f);

    if (shape.metalSkirt)
        paintMetalSkirt(g, c, shape.skirtRadius);
    else
        paintBakeliteSkirt(g, c, shape.skirtRadius);

    // The line is dark on metal and uses the engraving colour on bakelite, so it shows against
    // either skirt.
    const auto skirtInk = shape.metalSkirt ? juce::Colour(0xff111111) : Palette::engraving;
    g.setColour(skirtInk);
    // The line runs from 2 outside the cap to 1.6 inside the skirt edge; for the amount knob that
    // is radius 24 to 29.4.
    g.strokePath(
        radialLine(c, shape.capRadius + 2.0f, shape.skirtRadius - 1.6f, angle),
        juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path cap;
    cap.addEllipse(disc(c, shape.capRadius));
    // The cap's shadow falls on the skirt and is painted after the skirt line, so the line appears
    // to pass under the cap.
    PanelSurface::paintSoftShadow(g, cap, {0.5f, 1.2f}, 1.5f, 0.5f);
    paintFlutedCap(g, c, shape.capRadius, angle);

    // The inlay runs from a quarter of the cap radius to 4.6 inside its edge. For the amount knob
    // that is 5.5 to 17.4, within the dome of radius 18.8.
    strokeInlay(g, radialLine(c, shape.capRadius * 0.25f, shape.capRadius - 4.6f, angle), 2.3f,
                Palette::engraving);
    paintGloss(g, c, shape.capRadius);
}

// Outline of a pointer knob: a round hub drawn out into a tapering pointer and a short tail.
juce::Path pointerOutline(juce::Point<float> c, const PointerKnobShape& shape, double angle)
{
    // For the selector, reach = 33 − 19 = 14 units of pointer beyond the hub.
    const auto reach = shape.tipRadius - shape.hubRadius;
    juce::Path outline;
    const auto steps = 360;
    for (auto i = 0; i < steps; ++i)
    {
        // phi is measured from the pointer direction, so i = 0 is the tip and i = 180 the tail.
        const auto phi = double(i) * 2.0 * RotaryArc::pi / double(steps);
        const auto along = std::cos(phi);
        // The 9th power keeps the pointer narrow and the 6th power shapes a shorter tail at 42% of
        // the reach. For the selector: phi 0 gives 33, phi 180° gives 19 + 5.88 = 24.88, and 90°
        // leaves the hub's 19. At 30°, 0.866⁹ ≈ 0.27 adds only about 3.8.
        const auto radius = shape.hubRadius + reach * float(std::pow(juce::jmax(0.0, along), 9.0)) +
                            reach * 0.42f * float(std::pow(juce::jmax(0.0, -along), 6.0));
        const auto p = pointOnDial(c, radius, angle + phi);
        if (i == 0)
            outline.startNewSubPath(p);
        else
            outline.lineTo(p);
    }
    outline.closeSubPath();
    return outline;
}

void paintPointerKnob(juce::Graphics& g, const PointerKnobShape& shape, double angle)
{
    const auto half = shape.logicalSize * 0.5f;
    const juce::Point<float> c(half, half);
    const auto outline = pointerOutline(c, shape, angle);

    PanelSurface::paintSoftShadow(g, outline, {1.2f, 2.6f}, 3.0f, 0.45f);

    // The gradient is fixed to the screen and not the angle, so the body's shading stays put as
    // the pointer turns.
    juce::ColourGradient body(juce::Colour(0xff333333), c.x, c.y - shape.tipRadius,
                              juce::Colour(0xff050505), c.x, c.y + shape.tipRadius, false);
    g.setGradientFill(body);
    g.fillPath(outline);

    // A 1-unit stroke takes this gradient, so edges towards the upper left catch light and those
    // below fall dark, reading as a bevel.
    juce::ColourGradient bevel(juce::Colours::white.withAlpha(0.32f), c.x - shape.tipRadius * 0.4f,
                               c.y - shape.tipRadius, juce::Colours::black.withAlpha(0.6f), c.x,
                               c.y + shape.tipRadius, false);
    g.setGradientFill(bevel);
    g.strokePath(outline, juce::PathStrokeType(1.0f));

    // For the selector, dome = 0.62 × 19 ≈ 11.8.
    const auto dome = shape.hubRadius * 0.62f;
    juce::ColourGradient domeLight(juce::Colour(0xff4a4a4a), c.x - dome * 0.4f, c.y - dome * 0.5f,
                                   juce::Colour(0xff0b0b0b), c.x + dome * 0.7f, c.y + dome, true);
    g.setGradientFill(domeLight);
    g.fillEllipse(disc(c, dome));
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawEllipse(disc(c, dome), 0.6f);

    // The inlay starts 1.5 beyond the dome and stops 3.2 short of the tip (about 13.3 to 29.8), so
    // it lies on the pointer only.
    strokeInlay(g, radialLine(c, dome + 1.5f, shape.tipRadius - 3.2f, angle), 2.2f,
                Palette::engraving);
    paintGloss(g, c, dome);
}
} // namespace

// Frame i of numFrames is painted at RotaryArc's angle for that frame, so the strip's frames
// follow the knob's travel in order.
juce::Image renderRoundKnob(const RoundKnobShape& shape, int framePixels, int numFrames)
{
    return renderFilmstrip(framePixels, numFrames, shape.logicalSize,
                           [&](juce::Graphics& g, int frame) {
                               paintRoundKnob(g, shape, RotaryArc::angleOfFrame(frame, numFrames));
                           });
}

// Same frame-to-angle mapping as the round knob; with few frames, such as 5, each frame is one
// detent.
juce::Image renderPointerKnob(const PointerKnobShape& shape, int framePixels, int numFrames)
{
    return renderFilmstrip(
        framePixels, numFrames, shape.logicalSize,
        [&](juce::Graphics& g, int frame)
        { paintPointerKnob(g, shape, RotaryArc::angleOfFrame(frame, numFrames)); });
}

} // namespace QBK::Artwork
