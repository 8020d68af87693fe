// The generated pictures must agree with the controls: a knob's pointer in frame i has to point
// at the mark the panel prints for value i. Both are sampled along the slider's default arc.

#include "KnobArtwork.h"
#include "RotaryArc.h"
#include "TarvelLayout.h"
#include "TarvelPictures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

namespace Artwork = QBK::Artwork;
namespace Layout = QBK::TarvelLayout;

bool isEngravingPaint(juce::Colour c)
{
    return juce::jmin(c.getRed(), c.getGreen(), c.getBlue()) > 170;
}

juce::Point<int> pixelOnDial(juce::Point<float> centre, float radius, double angle)
{
    return {juce::roundToInt(centre.x + radius * float(std::sin(angle))),
            juce::roundToInt(centre.y - radius * float(std::cos(angle)))};
}

struct Strip
{
    const char* resourceName;
    int numFrames;
    float logicalSize;
    float pointerRadius; // logical radius at which the pointer's inlay is sampled
};

// Radii inside each pointer's inlay line (see the knob shapes).
const Strip strips[] = {
    {"Knob_png", 101, Artwork::amountKnobShape.logicalSize,
     Artwork::amountKnobShape.capRadius * 0.55f},
    {"PowerKnob_png", 101, Artwork::outputKnobShape.logicalSize,
     Artwork::outputKnobShape.capRadius * 0.55f},
    {"SteppedKnobA_png", 5, Artwork::selectorKnobShape.logicalSize,
     Artwork::selectorKnobShape.tipRadius * 0.7f},
    {"SteppedKnobB_png", 11, Artwork::selectorKnobShape.logicalSize,
     Artwork::selectorKnobShape.tipRadius * 0.7f},
};

TEST(Artwork, PointerOfFrameIPointsAlongTheArcAngleOfValueI)
{
    for (const auto& strip : strips)
    {
        const auto image = QBK::TarvelPictures::named(strip.resourceName);
        ASSERT_TRUE(image.isValid());
        const auto framePixels = image.getWidth();
        const auto scale = float(framePixels) / strip.logicalSize;
        const auto step = strip.numFrames == 101 ? 10 : 1;

        for (auto frame = 0; frame < strip.numFrames; frame += step)
        {
            SCOPED_TRACE(juce::String(strip.resourceName) + " frame " + juce::String(frame));
            const auto angle = QBK::RotaryArc::angleOfFrame(frame, strip.numFrames);
            const auto centre =
                juce::Point<float>(framePixels * 0.5f, framePixels * (float(frame) + 0.5f));
            const auto radius = strip.pointerRadius * scale;
            const auto onPointer = pixelOnDial(centre, radius, angle);
            EXPECT_TRUE(isEngravingPaint(image.getPixelAt(onPointer.x, onPointer.y)));

            // A quarter of the way to the next mark the knob is dark again.
            const auto beside = pixelOnDial(centre, radius, angle + 0.2);
            EXPECT_FALSE(isEngravingPaint(image.getPixelAt(beside.x, beside.y)));
        }
    }
}

TEST(Artwork, PanelPrintsAMarkWhereEachKnobPoints)
{
    const auto panel = QBK::TarvelPictures::named("Background_png");
    ASSERT_EQ(panel.getWidth(), 2 * Layout::pictureWidth);

    for (const auto& place : Layout::knobs)
    {
        const auto isOutput = &place == &Layout::outputKnob;
        const auto isAmount = place.numFrames == 101 && !isOutput;
        // Middle of the engraved marks, just outside each knob.
        const auto markRadius = isOutput   ? Artwork::outputKnobShape.skirtRadius + 4.5f
                                : isAmount ? Artwork::amountKnobShape.skirtRadius + 5.25f
                                           : Artwork::selectorKnobShape.tipRadius + 6.0f;
        const auto marks = place.numFrames == 101 ? (isOutput ? 4 : 10) : place.numFrames - 1;
        const auto centre =
            juce::Point<float>(2.0f * float(place.centreX), 2.0f * float(place.centreY));

        for (auto mark = 0; mark <= marks; ++mark)
        {
            SCOPED_TRACE(juce::String(place.resourceName) + " at " + juce::String(place.centreX) +
                         ", mark " + juce::String(mark));
            const auto angle = QBK::RotaryArc::angleAt(double(mark) / double(marks));
            const auto p = pixelOnDial(centre, 2.0f * markRadius, angle);
            EXPECT_TRUE(isEngravingPaint(panel.getPixelAt(p.x, p.y)));
        }
    }
}

} // namespace
