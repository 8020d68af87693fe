/*
 * Renders the About page at window pixel scale. It starts from a dark painted panel and lays a
 * shadowed miniature of the product face on it, followed by a caption, a credits column and a dark
 * strip for the editor's version label. `assembleProductShot` builds that miniature from the
 * product background with one chosen frame of each control's filmstrip. `drawFrame` cuts a single
 * frame out of a vertical strip. Later drawing covers earlier drawing, so the shadow must be
 * painted before the shot.
 */
#include "AboutArtwork.h"

#include "ArtworkStyle.h"
#include "PanelSurface.h"
#include "TarvelLayout.h"

namespace QBK::Artwork
{

namespace
{
namespace Layout = QBK::TarvelLayout;

void drawFrame(juce::Graphics& g, const juce::Image& strip, int numFrames, int frame,
               juce::Rectangle<float> target)
{
    // Frames are stacked vertically and share the strip's height equally under integer division.
    // For example, a 480-pixel strip of 40 frames gives 12-pixel frames, and frame 20 starts at y
    // 240.
    const auto frameHeight = strip.getHeight() / numFrames;
    g.drawImage(strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0,
                frame * frameHeight, strip.getWidth(), frameHeight);
}

// The whole face with its controls in a pleasant setting, as a catalogue photograph.
juce::Image assembleProductShot(const ProductPictures& product)
{
    // The shot is the background's pixel size. The background is drawn before the transform, in
    // raw pixels, while the controls after it are placed in logical units scaled by
    // `windowPixelScale`.
    juce::Image shot(juce::Image::RGB, product.background.getWidth(),
                     product.background.getHeight(), false);
    juce::Graphics g(shot);
    g.drawImageAt(product.background, 0, 0);
    g.addTransform(juce::AffineTransform::scale(windowPixelScale));
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    // Each switch takes a square of `switchSize` whose top-left corner is the layout position.
    const auto switchArea = [](const Layout::SwitchPlace& place)
    {
        return juce::Rectangle<float>(float(place.x), float(place.y), float(Layout::switchSize),
                                      float(Layout::switchSize));
    };
    drawFrame(g, product.toggleSwitch, 2, 0, switchArea(Layout::inOutSwitch));
    drawFrame(g, product.powerLamp, 2, 1, switchArea(Layout::powerSwitch));

    // `strips` and `frames` are matched to the layout slots by index. `drawFrame` does not clamp,
    // so each frame number must stay below that slot's `numFrames`; for example, slot 1 shows
    // frame 40 of the amount knob strip.
    const juce::Image* strips[] = {
        &product.lowHighSelector, &product.amountKnob, &product.midSelector, &product.amountKnob,
        &product.lowHighSelector, &product.amountKnob, &product.outputKnob};
    const int frames[] = {2, 40, 5, 30, 2, 55, 50};
    for (auto slot = 0; slot < Layout::numKnobs; ++slot)
    {
        const auto& place = Layout::knobs[slot];
        // Each control is drawn in a square of the layout's size, centred on the layout's knob
        // centre.
        const auto area = juce::Rectangle<float>(float(place.size), float(place.size))
                              .withCentre({float(place.centreX), float(place.centreY)});
        drawFrame(g, *strips[slot], place.numFrames, frames[slot], area);
    }
    return shot;
}

void paintCredits(juce::Graphics& g, const Engraving& engraving)
{
    // The credits column starts at x 792, clear of the product shot, which spans x 36 to 756.
    const auto left = 792.0f;
    const auto ink = Palette::aboutInk;
    engraving.drawPrintedLeft(g, "TARVEL", {left - 2.0f, 62.0f}, 44.0f, ink, 0.04f);
    engraving.drawPrintedLeft(g, "PASSIVE MID-RANGE EQUALIZER WITH VALVE GAIN STAGES",
                              {left, 92.0f}, 9.5f, Palette::brass, 0.12f);

    g.setColour(ink.withAlpha(0.25f));
    // A thin rule under the subtitle runs from the column's left edge to x 1246.
    g.drawLine(left, 108.0f, 1246.0f, 108.0f, 0.8f);

    engraving.drawPrintedLeft(g, "CREDITS", {left, 124.0f}, 9.0f, ink.withAlpha(0.6f), 0.3f);
    const char* lines[] = {
        "Circuit model, signal processing and editor: Quenbrook engineering",
        "Panel artwork: drawn in code and rendered at build time",
        "Typeface: Source Sans Pro, under the SIL Open Font License 1.1",
        "Built on the JUCE framework",
    };
    // The credit lines start at y 142 and step down 17 units each, so the four lines end above the
    // closing hint at y 218.
    auto y = 142.0f;
    for (const auto* line : lines)
    {
        engraving.drawPrintedLeft(g, line, {left, y}, 11.5f, ink);
        y += 17.0f;
    }
    engraving.drawPrintedLeft(g, "Click anywhere to return to the controls.", {left, 218.0f}, 9.5f,
                              ink.withAlpha(0.5f));
}

void paintVersionStrip(juce::Graphics& g)
{
    // The editor lays a one-line label here; keep it dark and quiet so light text reads.
    const auto strip = juce::Rectangle<float>(1132.0f, 10.0f, 134.0f, 24.0f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(strip, 3.0f);
    g.setColour(Palette::aboutInk.withAlpha(0.18f));
    // Reducing by half a unit keeps the 0.8-wide outline inside the filled shape.
    g.drawRoundedRectangle(strip.reduced(0.5f), 3.0f, 0.8f);
}
} // namespace

juce::Image renderAbout(const Engraving& engraving, const ProductPictures& product)
{
    const auto area =
        juce::Rectangle<float>(float(Layout::pictureWidth), float(Layout::pictureHeight));
    // The panel image has no alpha, and everything below is composited over its paint.
    juce::Image image = PanelSurface::paintedPanel(juce::Image::RGB, area, windowPixelScale,
                                                   Palette::aboutPaper, 0.6f, 1003);

    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // From here on, drawing is in logical units of the picture size, doubled into pixels.
    g.addTransform(juce::AffineTransform::scale(windowPixelScale));
    PanelSurface::paintEdges(g, area);

    const auto shotArea = juce::Rectangle<float>(36.0f, 50.0f, 720.0f, 135.0f);
    juce::Path shotOutline;
    shotOutline.addRectangle(shotArea);
    // The shadow goes down first so the shot covers all but its offset fringe.
    PanelSurface::paintSoftShadow(g, shotOutline, {2.0f, 5.0f}, 8.0f, 0.6f);
    // The full-size shot is scaled down into 720 x 135 logical units, using the high resampling
    // quality set above.
    g.drawImage(assembleProductShot(product), shotArea);

    engraving.drawPrintedLeft(g, "Model TARVEL, front panel", {shotArea.getX(), 204.0f}, 9.5f,
                              Palette::aboutInk.withAlpha(0.5f), 0.05f);

    paintCredits(g, engraving);
    paintVersionStrip(g);
    return image;
}

} // namespace QBK::Artwork
