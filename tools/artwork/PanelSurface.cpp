/*
 * Paints the metal of a front panel: a lit colour finish with a sheen, seeded grain, bevelled
 * edges, cross-head screws and soft shadows under shapes. paintedPanel gives a new image in a
 * fixed order: paint the finish through a scaling transform, close that drawing, then add the
 * grain pixel by pixel. addGrain draws from one seeded juce::Random in a fixed order: coarse
 * lattice, fine lattice, then one value per pixel row by row. Because of that order, a given seed
 * always yields the same grain. Mottle is private value noise, sampled by bilinear interpolation
 * with smoothstep weights.
 */
#include "PanelSurface.h"

#include <vector>

namespace QBK::Artwork::PanelSurface
{

void paintFinish(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour paint)
{
    // Light falls from above: the top of the panel is a touch brighter than the bottom.
    juce::ColourGradient light(paint.brighter(0.10f), area.getX(), area.getY(), paint.darker(0.18f),
                               area.getX(), area.getBottom(), false);
    // The stop at 45% keeps the plain colour a little above the middle, so the brighter band
    // covers less of the panel than the darker one.
    light.addColour(0.45, paint);
    g.setGradientFill(light);
    g.fillRect(area);

    // A broad, faint sheen across the middle, as paint over steel catches a studio light.
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(0.05f), area.getCentreX(),
                               area.getY() + area.getHeight() * 0.3f,
                               juce::Colours::transparentWhite, area.getX(), area.getBottom(),
                               true);
    g.setGradientFill(sheen);
    g.fillRect(area);
}

void paintEdges(juce::Graphics& g, juce::Rectangle<float> area)
{
    // Light bands go on the top and left, dark ones on the bottom and right. The dark ones are
    // drawn second, so they win at the top-right and bottom-left corners.
    const auto edge = 1.5f;
    g.setColour(juce::Colours::white.withAlpha(0.22f));
    g.fillRect(area.withHeight(edge));
    g.fillRect(area.withWidth(edge));
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRect(area.withTop(area.getBottom() - edge));
    g.fillRect(area.withLeft(area.getRight() - edge));
}

void paintScrew(juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);

    // Countersink shadow in the paint around the head.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    // The countersink shadow is widened by 22% of the radius and dropped by 12%, so it shows
    // mostly below the head.
    g.fillEllipse(head.expanded(radius * 0.22f).translated(0.0f, radius * 0.12f));

    juce::ColourGradient metal(juce::Colour(0xffe4e6e8), centre.x - radius * 0.5f,
                               centre.y - radius * 0.6f, juce::Colour(0xff5d6166),
                               centre.x + radius * 0.6f, centre.y + radius, true);
    metal.addColour(0.5, juce::Colour(0xffa8acb0));
    g.setGradientFill(metal);
    g.fillEllipse(head);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawEllipse(head, radius * 0.08f);

    // Cross recess: a dark slot with a lit lower lip.
    const auto slotLength = radius * 1.25f;
    const auto slotWidth = radius * 0.26f;
    // Two arms at right angles make the cross.
    for (auto arm = 0; arm < 2; ++arm)
    {
        juce::Path slot;
        // The slot is built centred on the origin, so the rotation turns it about its own middle
        // before the translation moves it to the screw.
        slot.addRoundedRectangle(-slotLength * 0.5f, -slotWidth * 0.5f, slotLength, slotWidth,
                                 slotWidth * 0.3f);
        const auto turn =
            juce::AffineTransform::rotation(slotAngle + arm * juce::MathConstants<float>::halfPi)
                .translated(centre);
        slot.applyTransform(turn);
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        // A light copy shifted down by 7% of the radius goes first, and the dark slot covers all
        // but its lower edge.
        g.fillPath(slot, juce::AffineTransform::translation(0.0f, radius * 0.07f));
        g.setColour(juce::Colour(0xff202225));
        g.fillPath(slot);
    }
}

namespace
{
// Value noise on a coarse lattice, smoothly interpolated: the slow mottle of sprayed paint.
class Mottle
{
public:
    // width / cell + 2 columns keeps node(ix + 1, ...) in range for every x below the width: ix ≤
    // (width − 1) / cell, so ix + 1 < columns. Rows work the same. Node values lie in [−1, 1).
    Mottle(int width, int height, int cell, juce::Random& random)
        : cellSize(cell), columns(width / cell + 2), rows(height / cell + 2),
          lattice(size_t(columns * rows))
    {
        for (auto& v : lattice)
            v = random.nextFloat() * 2.0f - 1.0f;
    }

    // The position is split into a lattice cell and fractions, and the four corners are blended.
    // With a cell of 90, x = 45 gives a fraction of 0.5 and an even mix; x = 30 gives 1/3, which
    // smooth turns into about 0.26.
    float at(int x, int y) const
    {
        const auto fx = float(x) / float(cellSize);
        const auto fy = float(y) / float(cellSize);
        const auto ix = int(fx);
        const auto iy = int(fy);
        const auto tx = smooth(fx - float(ix));
        const auto ty = smooth(fy - float(iy));
        const auto top = juce::jmap(tx, node(ix, iy), node(ix + 1, iy));
        const auto bottom = juce::jmap(tx, node(ix, iy + 1), node(ix + 1, iy + 1));
        return juce::jmap(ty, top, bottom);
    }

private:
    // Smoothstep has zero slope at 0 and 1, so the mottle has no creases along lattice lines.
    static float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
    float node(int x, int y) const
    {
        return lattice[static_cast<size_t>(y) * static_cast<size_t>(columns) +
                       static_cast<size_t>(x)];
    }

    int cellSize;
    int columns;
    int rows;
    std::vector<float> lattice;
};
} // namespace

// The per-pixel noise spans ±0.0225, the coarse mottle ±0.025 and the fine mottle ±0.018. At
// strength 1, brightness varies by at most about ±6.6%. Each channel is clamped to 0..1 and alpha
// is kept.
void addGrain(juce::Image& image, float strength, juce::int64 seed)
{
    juce::Random random(seed);
    const Mottle coarse(image.getWidth(), image.getHeight(), 90, random);
    const Mottle fine(image.getWidth(), image.getHeight(), 9, random);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
        {
            const auto grain = (random.nextFloat() - 0.5f) * 0.045f + coarse.at(x, y) * 0.025f +
                               fine.at(x, y) * 0.018f;
            const auto colour = pixels.getPixelColour(x, y);
            const auto factor = 1.0f + grain * strength;
            pixels.setPixelColour(x, y,
                                  juce::Colour::fromFloatRGBA(
                                      juce::jlimit(0.0f, 1.0f, colour.getFloatRed() * factor),
                                      juce::jlimit(0.0f, 1.0f, colour.getFloatGreen() * factor),
                                      juce::jlimit(0.0f, 1.0f, colour.getFloatBlue() * factor),
                                      colour.getFloatAlpha()));
        }
}

juce::Image paintedPanel(juce::Image::PixelFormat format, juce::Rectangle<float> area, float scale,
                         juce::Colour paint, float grainStrength, juce::int64 grainSeed)
{
    // Size is truncated to whole pixels, e.g. 800 × 400 units at scale 2 gives 1600 × 800. The
    // image starts cleared.
    juce::Image image(format, int(area.getWidth() * scale), int(area.getHeight() * scale), true);
    {
        // The inner scope ends the Graphics before addGrain edits the pixels directly.
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        paintFinish(g, area, paint);
    }
    addGrain(image, grainStrength, grainSeed);
    return image;
}

// Eight strokes go from 2 × spread wide down to a quarter of spread, each at opacity / 8. Their
// overlap darkens towards the shape's edge, and the filled shape at full opacity follows.
void paintSoftShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset,
                     float spread, float opacity)
{
    const auto moved = juce::AffineTransform::translation(offset);
    const auto steps = 8;
    for (auto i = steps; i > 0; --i)
    {
        const auto width = spread * float(i) / float(steps) * 2.0f;
        g.setColour(juce::Colours::black.withAlpha(opacity / float(steps)));
        g.strokePath(shape, juce::PathStrokeType(width, juce::PathStrokeType::curved), moved);
    }
    g.setColour(juce::Colours::black.withAlpha(opacity));
    g.fillPath(shape, moved);
}

} // namespace QBK::Artwork::PanelSurface
