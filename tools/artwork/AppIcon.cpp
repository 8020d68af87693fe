#include "AppIcon.h"

#include "ArtworkStyle.h"
#include "KnobArtwork.h"
#include "PanelSurface.h"

namespace QBK::Artwork
{

namespace
{
// The icon is drawn in these logical units whatever its pixel size.
constexpr float iconUnits = 64.0f;
constexpr float cornerRadius = 10.0f;
constexpr float screwInset = 8.0f;
// Side of the selector's frame; the pointer reaches to 60 % of it, three quarters of the icon.
constexpr float knobSize = 80.0f;
// The selector's frame whose pointer stands up and to the right, as on a turned-up control.
constexpr int selectorPositions = 11;
constexpr int selectorFrame = 7;

juce::Image selectorFrameImage(int framePixels)
{
    const auto strip = renderPointerKnob(selectorKnobShape, framePixels, selectorPositions);
    return strip.getClippedImage({0, selectorFrame * framePixels, framePixels, framePixels});
}
} // namespace

juce::Image renderAppIcon(int pixels)
{
    const auto scale = float(pixels) / iconUnits;
    const auto area = juce::Rectangle<float>(iconUnits, iconUnits);

    juce::Image panel =
        PanelSurface::paintedPanel(juce::Image::ARGB, area, scale, Palette::panel, 1.0f, 336);
    {
        juce::Graphics g(panel);
        g.addTransform(juce::AffineTransform::scale(scale));
        PanelSurface::paintEdges(g, area);
        juce::Random random(1964);
        for (const auto x : {screwInset, iconUnits - screwInset})
            for (const auto y : {screwInset, iconUnits - screwInset})
                PanelSurface::paintScrew(g, {x, y}, 3.0f, random.nextFloat() * 1.5f);
    }

    juce::Image icon(juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g(icon);
    juce::Path outline;
    outline.addRoundedRectangle(area.transformedBy(juce::AffineTransform::scale(scale)),
                                cornerRadius * scale);
    g.reduceClipRegion(outline);
    g.drawImageAt(panel, 0, 0);

    const auto knobPixels = juce::roundToInt(knobSize * scale);
    const auto knobOrigin = (pixels - knobPixels) / 2;
    g.drawImageAt(selectorFrameImage(knobPixels), knobOrigin, knobOrigin);
    return icon;
}

} // namespace QBK::Artwork
