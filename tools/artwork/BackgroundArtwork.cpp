/*
 * Renders the front panel behind the controls as one image at window pixel scale. The layers go in
 * order: painted steel and edges, the nameplate inside the About hotspot, the vent slots, then
 * every engraved legend and scale, and finally a screw in each corner. Each dial is built around a
 * layout knob centre, with radii offset from the knob art's shape, so its marks clear the knob
 * body or pointer. ScalePainter places every mark and label by a proportion from 0 to 1 along the
 * dial's travel.
 */
#include "BackgroundArtwork.h"

#include "ArtworkStyle.h"
#include "KnobArtwork.h"
#include "PanelSurface.h"
#include "ScalePainter.h"
#include "SwitchArtwork.h"
#include "TarvelLayout.h"

namespace QBK::Artwork
{

namespace
{
namespace Layout = QBK::TarvelLayout;

// `headerY` is the vertical centre of the section headings, `knobTitleY` that of the knob titles
// below them, and `legendHeight` the usual text height of scale labels.
constexpr float headerY = 22.0f;
constexpr float knobTitleY = 47.0f;
constexpr float legendHeight = 9.5f;

juce::Point<float> knobCentre(int slot)
{
    return {float(Layout::knobs[slot].centreX), float(Layout::knobs[slot].centreY)};
}

// The amount dial's radii are set a few units beyond the knob's skirt, so its marks ring the
// outside of the knob.
ScalePainter::Dial amountDial(int slot)
{
    const auto skirt = amountKnobShape.skirtRadius;
    return {knobCentre(slot), skirt + 3.0f, skirt + 7.5f, 3.0f, legendHeight};
}

// Selector dials are measured from the pointer tip rather than the skirt so the marks clear the
// pointer. The text height is passed in because the mid selector needs smaller labels to fit
// eleven positions.
ScalePainter::Dial selectorDial(int slot, float height)
{
    const auto tip = selectorKnobShape.tipRadius;
    return {knobCentre(slot), tip + 4.0f, tip + 8.0f, 3.0f, height};
}

void paintAmountScale(juce::Graphics& g, const ScalePainter& scale, int slot)
{
    const auto dial = amountDial(slot);
    // The arc covers the knob's whole travel.
    scale.arc(g, dial, 0.0, 1.0);
    // This draws eleven major marks labelled 0 to 10 at `step / 10`, with a minor mark halfway
    // after each. The minor mark is skipped after step 10 so none falls past 1.0; for example,
    // step 3 gives a major at 0.3 and a minor at 0.35.
    for (auto step = 0; step <= 10; ++step)
    {
        scale.majorMark(g, dial, step / 10.0);
        scale.legend(g, dial, step / 10.0, juce::String(step));
        if (step < 10)
            scale.minorMark(g, dial, (step + 0.5) / 10.0);
    }
}

void paintSelectorScale(juce::Graphics& g, const ScalePainter& scale, int slot,
                        const juce::StringArray& positions, float height)
{
    const auto dial = selectorDial(slot, height);
    // Positions are spread evenly from 0 to 1; five positions, for example, land at 0, 0.25, 0.5,
    // 0.75 and 1. At least two positions are needed, since one would divide zero by zero.
    const auto last = positions.size() - 1;
    for (auto i = 0; i <= last; ++i)
    {
        scale.majorMark(g, dial, double(i) / double(last));
        scale.legend(g, dial, double(i) / double(last), positions[i]);
    }
}

// The output knob's value v sets 20 v - 10 dB from v = 0.01 up; below that the unit is off, so the
// scale's first mark carries both -10 and, underneath the knob, OFF.
void paintOutputScale(juce::Graphics& g, const ScalePainter& scale, const Engraving& engraving)
{
    // The output knob is the last layout slot.
    const auto slot = Layout::numKnobs - 1;
    const auto skirt = outputKnobShape.skirtRadius;
    const ScalePainter::Dial dial{knobCentre(slot), skirt + 2.5f, skirt + 6.5f, 2.0f, 9.5f};
    // This maps -10 to +10 dB onto 0 to 1; for example, -5 dB gives 0.25 and +10 dB gives 1.
    const auto proportionOfDecibels = [](double db) { return (db + 10.0) / 20.0; };

    scale.arc(g, dial, proportionOfDecibels(-10.0), 1.0);
    for (auto db = -10; db <= 10; ++db)
    {
        // Every fifth dB gets a labelled major mark (-10, -5, 0, +5, +10), with a plus sign only
        // on positive values; every other whole dB gets a minor mark.
        if (db % 5 == 0)
        {
            scale.majorMark(g, dial, proportionOfDecibels(db));
            scale.legend(g, dial, proportionOfDecibels(db),
                         db > 0 ? "+" + juce::String(db) : juce::String(db));
        }
        else
            scale.minorMark(g, dial, proportionOfDecibels(db));
    }

    // OFF sits straight below the dial centre, 8 units past the outer mark radius.
    engraving.drawCentred(g, "OFF", dial.centre.translated(0.0f, dial.markOuter + 8.0f), 9.0f,
                          Palette::engraving);
}

void paintHeader(juce::Graphics& g, const Engraving& engraving, const juce::String& text,
                 float left, float right)
{
    // The heading is centred between the section's left and right bounds.
    const auto centre = juce::Point<float>((left + right) * 0.5f, headerY);
    const auto height = 11.0f;
    const auto spacing = 0.25f;
    engraving.drawCentred(g, text, centre, height, Palette::engraving, spacing);

    // Rules either side of the section name run to the edges of the section.
    const auto halfText = engraving.widthOf(text, height, spacing) * 0.5f + 9.0f;
    // Each rule stops 9 units short of the text on its side, which leaves a gap around the name.
    for (const auto& rule : {juce::Line<float>(left, headerY, centre.x - halfText, headerY),
                             juce::Line<float>(centre.x + halfText, headerY, right, headerY)})
    {
        // A wider dark line under a thinner cream line gives the rule the same sunk look as the
        // engraved text.
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.drawLine(rule.withShortenedStart(0.0f).withShortenedEnd(0.0f), 1.6f);
        g.setColour(Palette::engraving.withAlpha(0.85f));
        g.drawLine(rule, 0.9f);
    }
}

void paintNameplate(juce::Graphics& g, const Engraving& engraving)
{
    const auto hotspot =
        juce::Rectangle<float>(float(Layout::aboutHotspotX), float(Layout::aboutHotspotY),
                               float(Layout::aboutHotspotSize), float(Layout::aboutHotspotSize));
    // The plate is the About hotspot inset by 5 units on every side, so clicks anywhere on it fall
    // inside the hotspot.
    const auto plate = hotspot.reduced(5.0f);

    juce::Path outline;
    outline.addRoundedRectangle(plate, 4.0f);
    PanelSurface::paintSoftShadow(g, outline, {0.8f, 1.6f}, 2.0f, 0.45f);

    // The gradient runs from a lighter grey at the top to the plate colour at the bottom.
    juce::ColourGradient anodised(juce::Colour(0xff26292c), plate.getX(), plate.getY(),
                                  Palette::plate, plate.getX(), plate.getBottom(), false);
    g.setGradientFill(anodised);
    g.fillPath(outline);

    // Brushing of the plate.
    juce::Random random(7);
    // This draws half-unit bands, each with its own faint white of up to 0.035 alpha. The fixed
    // seed makes the brushing the same on every render.
    for (auto y = plate.getY() + 1.0f; y < plate.getBottom() - 1.0f; y += 0.5f)
    {
        g.setColour(juce::Colours::white.withAlpha(random.nextFloat() * 0.035f));
        g.fillRect(juce::Rectangle<float>(plate.getX() + 2.0f, y, plate.getWidth() - 4.0f, 0.5f));
    }
    g.setColour(juce::Colours::white.withAlpha(0.2f));
    g.drawRoundedRectangle(plate.reduced(0.5f), 4.0f, 0.8f);

    for (const auto corner :
         {plate.getTopLeft(), plate.getTopRight(), plate.getBottomLeft(), plate.getBottomRight()})
    {
        // Each screw moves 6 units from its corner toward the plate's centre on both axes.
        const auto inset = juce::Point<float>(corner.x < plate.getCentreX() ? 6.0f : -6.0f,
                                              corner.y < plate.getCentreY() ? 6.0f : -6.0f);
        PanelSurface::paintScrew(g, corner + inset, 2.3f, 0.6f);
    }

    // The lines of text and the two brass rules sit at fixed offsets from the plate's top edge.
    const auto cx = plate.getCentreX();
    engraving.drawCentred(g, "QUENBROOK", {cx, plate.getY() + 19.0f}, 9.0f, Palette::brass, 0.2f);
    g.setColour(Palette::brass.withAlpha(0.8f));
    g.drawLine(plate.getX() + 14.0f, plate.getY() + 30.0f, plate.getRight() - 14.0f,
               plate.getY() + 30.0f, 0.8f);
    engraving.drawCentred(g, "TARVEL", {cx, plate.getY() + 50.0f}, 25.0f, Palette::brass, 0.05f);
    g.drawLine(plate.getX() + 14.0f, plate.getY() + 68.0f, plate.getRight() - 14.0f,
               plate.getY() + 68.0f, 0.8f);
    engraving.drawCentred(g, "MID-RANGE", {cx, plate.getY() + 78.0f}, 7.5f, Palette::brass, 0.2f);
    engraving.drawCentred(g, "EQUALIZER", {cx, plate.getY() + 88.0f}, 7.5f, Palette::brass, 0.2f);
}

void paintVents(juce::Graphics& g)
{
    // Cooling slots over the valve compartment: a lit lower lip, a shadowed upper wall and the
    // dark inside of the case.
    for (auto i = 0; i < 5; ++i)
    {
        // There are five slots 11 units apart from x 1204, each 4.5 wide and 74 tall.
        const auto slot = juce::Rectangle<float>(1204.0f + float(i) * 11.0f, 86.0f, 4.5f, 74.0f);
        g.setColour(juce::Colours::white.withAlpha(0.22f));
        // The highlight is drawn 0.8 lower and first, so the dark slot covers it except for a thin
        // lower lip.
        g.fillRoundedRectangle(slot.translated(0.0f, 0.8f), 2.2f);
        juce::ColourGradient depth(juce::Colour(0xff030405), slot.getX(), slot.getY(),
                                   juce::Colour(0xff20262b), slot.getX(), slot.getBottom(), false);
        g.setGradientFill(depth);
        g.fillRoundedRectangle(slot, 2.2f);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        // Darkening the top 3 units gives the shadowed upper wall.
        g.fillRoundedRectangle(slot.withHeight(3.0f), 1.5f);
    }
}

void paintInOutLegends(juce::Graphics& g, const Engraving& engraving)
{
    // The switch's centre is its layout top-left plus half its logical size.
    const auto cx = float(Layout::inOutSwitch.x) + switchLogicalSize * 0.5f;
    const auto cy = float(Layout::inOutSwitch.y) + switchLogicalSize * 0.5f;
    // The labels sit beyond the lever's reach above and below, so the lever never covers them.
    const auto reach = toggleLeverLength + 9.0f;
    engraving.drawCentred(g, "EQ IN", {cx, cy - reach - 5.0f}, 10.5f, Palette::engraving, 0.15f);
    engraving.drawCentred(g, "OUT", {cx, cy + reach + 5.0f}, 10.5f, Palette::engraving, 0.15f);
}

void paintLegends(juce::Graphics& g, const Engraving& engraving)
{
    const ScalePainter scale(engraving, Palette::engraving);

    // The section bounds are logical x ranges; the heading rules run out to them.
    paintHeader(g, engraving, "LOW", 222.0f, 466.0f);
    paintHeader(g, engraving, "MID", 514.0f, 760.0f);
    paintHeader(g, engraving, "HIGH", 804.0f, 1056.0f);
    engraving.drawCentred(g, "POWER",
                          {float(Layout::powerSwitch.x) + switchLogicalSize * 0.5f, headerY}, 11.0f,
                          Palette::engraving, 0.25f);

    // Titles follow the layout slots 0 to 5: each section's frequency selector, then its amount
    // knob.
    const char* titles[] = {"FREQUENCY", "BOOST", "FREQUENCY", "CUT", "FREQUENCY", "BOOST"};
    for (auto slot = 0; slot < 6; ++slot)
        engraving.drawCentred(g, titles[slot], {knobCentre(slot).x, knobTitleY}, 9.0f,
                              Palette::engraving, 0.2f);

    const juce::StringArray lowPositions{"200", "300", "500", "700", "1000"};
    const juce::StringArray midPositions{"200",  "300",  "500",  "700",  "1000", "1500",
                                         "2000", "3000", "4000", "5000", "7000"};
    const juce::StringArray highPositions{"1.5", "2", "3", "4", "5"};
    // The selectors sit on slots 0, 2 and 4; only the mid selector's eleven labels use the smaller
    // 9-unit text.
    paintSelectorScale(g, scale, 0, lowPositions, legendHeight);
    paintSelectorScale(g, scale, 2, midPositions, 9.0f);
    paintSelectorScale(g, scale, 4, highPositions, legendHeight);
    // Unit names sit 50 units below the selector centres.
    for (const auto slot : {0, 2})
        engraving.drawCentred(g, "CPS", knobCentre(slot).translated(0.0f, 50.0f), 8.0f,
                              Palette::engraving, 0.2f);
    engraving.drawCentred(g, "KCS", knobCentre(4).translated(0.0f, 50.0f), 8.0f, Palette::engraving,
                          0.2f);

    // The amount knobs sit on the odd slots.
    for (const auto slot : {1, 3, 5})
        paintAmountScale(g, scale, slot);

    paintOutputScale(g, scale, engraving);
    engraving.drawCentred(g, "OUTPUT dB", knobCentre(6).translated(0.0f, 60.0f), 9.0f,
                          Palette::engraving, 0.2f);

    paintInOutLegends(g, engraving);
}
} // namespace

juce::Image renderBackground(const Engraving& engraving)
{
    const auto area =
        juce::Rectangle<float>(float(Layout::pictureWidth), float(Layout::pictureHeight));
    // The painted panel is the base; every later call draws over it.
    juce::Image image = PanelSurface::paintedPanel(juce::Image::RGB, area, windowPixelScale,
                                                   Palette::panel, 1.0f, 336);

    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(windowPixelScale));
    PanelSurface::paintEdges(g, area);
    paintNameplate(g, engraving);
    paintVents(g);
    paintLegends(g, engraving);

    const auto screwInset = 16.0f;
    juce::Random random(1964);
    for (const auto corner :
         {area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight()})
    {
        // Each corner is mapped to a point 16 units inside it. A corner at the area's origin
        // compares equal to 0, so the area must start at 0,0.
        const auto centre =
            juce::Point<float>(corner.x == 0.0f ? screwInset : area.getRight() - screwInset,
                               corner.y == 0.0f ? screwInset : area.getBottom() - screwInset);
        // The seeded value gives each screw a different last argument, and the same seed makes
        // every render repeat.
        PanelSurface::paintScrew(g, centre, 6.0f, random.nextFloat() * 1.5f);
    }
    return image;
}

} // namespace QBK::Artwork
