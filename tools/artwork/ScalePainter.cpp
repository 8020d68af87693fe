/*
 * Engraves knob scales. Marks, grooves and legends are placed by proportion of travel through
 * RotaryArc::angleAt, then positioned with pointOnDial. Every mark or groove is stroked into an
 * outline and filled through engravedFill. engravedFill lays a light copy, a dark copy and then
 * the paint colour, so each line looks cut into the panel. Legends are pushed outward by their own
 * extent in the mark's direction, so each keeps the same gap from the mark end.
 */
#include "ScalePainter.h"

#include "RotaryArc.h"

#include <cmath>

namespace QBK::Artwork
{

// Angle 0 points up and angles grow clockwise, since screen y grows downwards: radius 10 at π/2
// gives (cx + 10, cy).
juce::Point<float> pointOnDial(juce::Point<float> centre, float radius, double angle)
{
    return {centre.x + radius * float(std::sin(angle)), centre.y - radius * float(std::cos(angle))};
}

ScalePainter::ScalePainter(const Engraving& e, juce::Colour p) : engraving(e), paint(p) {}

// Strokes become outlines so lines and fills share the same three-pass relief.
void ScalePainter::engravedStroke(juce::Graphics& g, const juce::Path& path, float width) const
{
    juce::Path outline;
    juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, path);
    engravedFill(g, outline);
}

void ScalePainter::engravedFill(juce::Graphics& g, const juce::Path& path) const
{
    // The light copy goes 0.45 down and the dark copy 0.45 up, and the paint covers both. What
    // stays visible is a dark upper lip and a lit lower lip.
    const auto relief = 0.45f;
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.fillPath(path, juce::AffineTransform::translation(0.0f, relief));
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillPath(path, juce::AffineTransform::translation(0.0f, -relief));
    g.setColour(paint);
    g.fillPath(path);
}

void ScalePainter::majorMark(juce::Graphics& g, const Dial& dial, double proportion) const
{
    const auto angle = RotaryArc::angleAt(proportion);
    juce::Path mark;
    mark.startNewSubPath(pointOnDial(dial.centre, dial.markInner, angle));
    mark.lineTo(pointOnDial(dial.centre, dial.markOuter, angle));
    engravedStroke(g, mark, 1.5f);
}

void ScalePainter::minorMark(juce::Graphics& g, const Dial& dial, double proportion) const
{
    const auto angle = RotaryArc::angleAt(proportion);
    // A minor mark runs half as far as a major one.
    const auto outer = dial.markInner + (dial.markOuter - dial.markInner) * 0.5f;
    juce::Path mark;
    mark.startNewSubPath(pointOnDial(dial.centre, dial.markInner, angle));
    mark.lineTo(pointOnDial(dial.centre, outer, angle));
    engravedStroke(g, mark, 1.0f);
}

// The groove follows the inner mark radius, and addCentredArc uses the same clockwise-from-12
// angles as pointOnDial.
void ScalePainter::arc(juce::Graphics& g, const Dial& dial, double fromProportion,
                       double toProportion) const
{
    juce::Path groove;
    groove.addCentredArc(dial.centre.x, dial.centre.y, dial.markInner, dial.markInner, 0.0f,
                         float(RotaryArc::angleAt(fromProportion)),
                         float(RotaryArc::angleAt(toProportion)), true);
    engravedStroke(g, groove, 1.0f);
}

void ScalePainter::legend(juce::Graphics& g, const Dial& dial, double proportion,
                          const juce::String& text) const
{
    // Keep the same clearance between the end of the mark and the nearest edge of the legend
    // whatever its direction, so wide legends at the sides do not crowd the scale.
    const auto angle = RotaryArc::angleAt(proportion);
    const auto halfWidth = engraving.widthOf(text, dial.legendHeight) * 0.5f;
    const auto halfCapHeight = dial.legendHeight * 0.27f;
    // Reach is the legend's half-extent in the mark's direction. At the side (sin 1) it is half
    // the width, e.g. 15 for a 30-wide legend. At the top (cos 1) it is half the cap height, 0.27
    // of the legend height.
    const auto reach = halfWidth * float(std::abs(std::sin(angle))) +
                       halfCapHeight * float(std::abs(std::cos(angle)));
    const auto centre = pointOnDial(dial.centre, dial.markOuter + dial.legendGap + reach, angle);
    engraving.drawCentred(g, text, centre, dial.legendHeight, paint);
}

} // namespace QBK::Artwork
