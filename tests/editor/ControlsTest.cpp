/*
 * Tests the filmstrip controls on their own: which frame a Knob shows for a value, how Knob and
 * Toggle set their bounds, which frame an ImageButton paints, that a TransparentButton paints
 * nothing yet still clicks, and that all of them keep working when the picture is missing. Drawing
 * is checked in one of two ways. A snapshot of a control is compared pixel by pixel with the frame
 * that expectedFrame cuts from the same strip, or one centre pixel is read from a strip of two
 * plain colours.
 */
#include "EmbeddedResources.h"
#include "ImageButton.h"
#include "ImageComparison.h"
#include "Knob.h"
#include "RotaryArc.h"
#include "TarvelPictures.h"
#include "Toggle.h"
#include "TransparentButton.h"

#include <gtest/gtest.h>

namespace
{

using EditorTest::countDifferentPixels;
using EditorTest::expectedFrame;

juce::Image snapshot(juce::Component& component)
{
    // The snapshot covers the local bounds with children at scale 1, so its size equals the
    // control's bounds.
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

TEST(Knob, FrameIsLinearInTheValueAndTruncated)
{
    struct Case
    {
        int numFrames;
        double maximum;
        double interval;
        double value;
        int frame;
    };
    // The frame is value/maximum·(numFrames−1), truncated: 0.999 gives 99.9 and so 99, and 0.0149
    // gives 1.49 and so 1, never rounded up.
    const Case cases[] = {
        {101, 1.0, 0.0, 0.0, 0},   {101, 1.0, 0.0, 0.5, 50},   {101, 1.0, 0.0, 0.999, 99},
        {101, 1.0, 0.0, 1.0, 100}, {101, 1.0, 0.0, 0.0149, 1}, {11, 10.0, 1.0, 5.0, 5},
        {11, 10.0, 1.0, 10.0, 10}, {5, 4.0, 1.0, 2.0, 2},      {5, 4.0, 1.0, 0.0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.numFrames) + " frames at " + juce::String(c.value));
        // The first two numbers of the rectangle are a centre point, not a corner.
        QBK::Knob knob(QBK::TarvelPictures::named("Knob_png"), c.numFrames, {100, 100, 110, 110});
        knob.setRange(0.0, c.maximum, c.interval);
        knob.setValue(c.value, juce::dontSendNotification);
        EXPECT_EQ(knob.currentFrame(), c.frame);
    }
}

TEST(Knob, BoundsAreCentredOnTheGivenPoint)
{
    QBK::Knob low(QBK::TarvelPictures::named("Knob_png"), 101, {414, 116, 110, 110});
    // 414 − 110/2 = 359 and 116 − 55 = 61; for the odd size 5×7 the halves truncate to 2 and 3,
    // giving 8 and 7.
    EXPECT_EQ(low.getBounds(), juce::Rectangle<int>(359, 61, 110, 110));
    QBK::Knob odd(QBK::TarvelPictures::named("Knob_png"), 101, {10, 10, 5, 7});
    EXPECT_EQ(odd.getBounds(), juce::Rectangle<int>(8, 7, 5, 7));
}

TEST(Knob, StartsAsADragKnobWithoutTextBox)
{
    QBK::Knob knob(QBK::TarvelPictures::named("Knob_png"), 101, {100, 100, 110, 110});
    EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    // For this strip one frame measures 240 pixels square, independent of the 110-pixel bounds.
    EXPECT_EQ(knob.frameWidth(), 240);
    EXPECT_EQ(knob.frameHeight(), 240);
}

// The strips are drawn for the slider's default arc; if the framework's default moved, every
// pointer would miss its printed mark.
TEST(Knob, ArtworkArcIsTheSlidersDefaultArc)
{
    const juce::Slider slider;
    const auto arc = slider.getRotaryParameters();
    EXPECT_FLOAT_EQ(arc.startAngleRadians, float(QBK::RotaryArc::startAngle));
    EXPECT_FLOAT_EQ(arc.endAngleRadians, float(QBK::RotaryArc::endAngle));
    EXPECT_TRUE(arc.stopAtEnd);
}

TEST(Knob, DrawsTheFrameOfItsValue)
{
    QBK::Knob knob(QBK::TarvelPictures::named("SteppedKnobB_png"), 11, {55, 55, 110, 110});
    knob.setRange(0.0, 10.0, 1.0);
    knob.setValue(7.0, juce::dontSendNotification);
    const auto strip = QBK::TarvelPictures::named("SteppedKnobB_png");

    const auto drawn = snapshot(knob);
    EXPECT_EQ(countDifferentPixels(drawn, expectedFrame(strip, 11, 7, 110, 110)), 0);
    // The neighbouring frame must differ in over 100 pixels, so the zero-difference match above
    // cannot come from near-identical frames.
    EXPECT_GT(countDifferentPixels(drawn, expectedFrame(strip, 11, 6, 110, 110)), 100);
}

TEST(Toggle, IsAlways80By80)
{
    QBK::Toggle small(QBK::TarvelPictures::named("Switch_png"), {126, 82, 10, 10});
    QBK::Toggle large(QBK::TarvelPictures::named("Switch_png"), {5, 6, 300, 200});
    // Unlike Knob, the given x and y stay as the top-left corner, and the size is fixed at 80 by
    // 80 whatever size is passed.
    EXPECT_EQ(small.getBounds(), juce::Rectangle<int>(126, 82, 80, 80));
    EXPECT_EQ(large.getBounds(), juce::Rectangle<int>(5, 6, 80, 80));
}

TEST(Toggle, OnShowsTheTopFrameAndOffTheBottomFrame)
{
    QBK::Toggle toggle(QBK::TarvelPictures::named("Switch_png"), {0, 0, 0, 0});
    const auto strip = QBK::TarvelPictures::named("Switch_png");
    const auto top = expectedFrame(strip, 2, 0, 80, 80);
    const auto bottom = expectedFrame(strip, 2, 1, 80, 80);
    // If the two frames were alike, the checks below would prove nothing, so their difference is
    // asserted first.
    ASSERT_GT(countDifferentPixels(top, bottom), 100);

    toggle.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(countDifferentPixels(snapshot(toggle), top), 0);
    toggle.setToggleState(false, juce::dontSendNotification);
    EXPECT_EQ(countDifferentPixels(snapshot(toggle), bottom), 0);
}

// A strip whose two frames are plain red (top) and blue (bottom) shows which one is drawn.
juce::Image redOverBlue()
{
    // A 4×8 transparent image with rows 0–3 red and rows 4–7 blue, so each of its two frames is
    // one solid colour.
    juce::Image strip(juce::Image::ARGB, 4, 8, true);
    juce::Graphics g(strip);
    g.setColour(juce::Colours::red);
    g.fillRect(0, 0, 4, 4);
    g.setColour(juce::Colours::blue);
    g.fillRect(0, 4, 4, 4);
    return strip;
}

juce::Colour centreColourOf(QBK::ImageButton& button, bool highlighted, bool down)
{
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    // Paints straight into a fresh image with explicit highlight and down flags, bypassing the
    // button's own mouse state.
    button.paintButton(g, highlighted, down);
    return image.getPixelAt(button.getWidth() / 2, button.getHeight() / 2);
}

TEST(ImageButton, ShowsTheTopFrameUnlessPressed)
{
    QBK::ImageButton button{juce::Image()};
    button.setFilmstrip(redOverBlue(), 2);
    button.setSize(23, 27);
    EXPECT_EQ(button.getName(), "ImageButton");
    // The frame height is the strip height over the frame count: 8 / 2 = 4. Only the down flag
    // selects the bottom frame; highlight alone does not.
    EXPECT_EQ(button.getFrameHeight(), 4);
    EXPECT_EQ(centreColourOf(button, false, false), juce::Colours::red);
    EXPECT_EQ(centreColourOf(button, true, false), juce::Colours::red);
    EXPECT_EQ(centreColourOf(button, true, true), juce::Colours::blue);
}

TEST(ImageButton, OneFrameStripKeepsItsFrameWhenPressed)
{
    QBK::ImageButton button{redOverBlue()};
    button.setSize(4, 8);
    EXPECT_EQ(button.getFrameHeight(), 8);
    // With one frame, the whole 8-pixel strip is that frame, so centre pixel (2, 4) falls in the
    // blue half whether pressed or not.
    EXPECT_EQ(centreColourOf(button, false, true), juce::Colours::blue);
    EXPECT_EQ(button.getNumFrames(), 1);
}

TEST(TransparentButton, DrawsNothingButStillClicks)
{
    QBK::TransparentButton button;
    button.setSize(75, 75);
    EXPECT_EQ(button.getName(), "TransparentButton");
    EXPECT_TRUE(EditorTest::isFullyTransparent(snapshot(button)));

    auto clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.triggerClick();
    // The click is handled on the message loop, so the loop runs for 20 ms before the count is
    // checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(clicks, 1);
}

TEST(MissingResource, ControlsDrawNothingAndStillWork)
{
    QBK::Knob knob(QBK::TarvelPictures::named("NoSuchPicture_png"), 101, {55, 55, 110, 110});
    // A missing picture gives zero frame sizes, yet the value still sets and reads back, and
    // nothing is painted.
    EXPECT_EQ(knob.frameWidth(), 0);
    EXPECT_EQ(knob.frameHeight(), 0);
    knob.setRange(0.0, 1.0);
    knob.setValue(0.4);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.4);
    EXPECT_TRUE(EditorTest::isFullyTransparent(snapshot(knob)));

    QBK::Toggle toggle(QBK::TarvelPictures::named("NoSuchPicture_png"), {0, 0, 0, 0});
    toggle.setToggleState(true, juce::dontSendNotification);
    EXPECT_TRUE(EditorTest::isFullyTransparent(snapshot(toggle)));

    QBK::ImageButton button{juce::Image()};
    button.setFilmstrip(QBK::EmbeddedResources::commonImage("nothing_png"), 2);
    button.setSize(23, 27);
    EXPECT_TRUE(EditorTest::isFullyTransparent(snapshot(button)));
}

} // namespace
