/*
 * Renders the whole editor to images at scales 1 and 2 and checks their sizes and a few chosen
 * pixels. Some of the images are written as PNG files to the working directory. The tests cover
 * the face's size at each scale, that a knob's area changes with its parameter, and that the about
 * overlay changes most of the picture while the bottom bar stays black.
 */
#include "EditorFixture.h"
#include "ImageComparison.h"

namespace
{

class EditorSnapshot : public EditorTest::EditorFixture
{
protected:
    // Paints the editor and its children at the given scale, so a scale of 2.0 doubles each side,
    // for example 1280 x 269 becomes 2560 x 538.
    juce::Image snapshot(float scale)
    {
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, scale);
    }

    // Kept beside the test binary, for looking at the face (the README shows one copy).
    static void keep(const juce::Image& image, const juce::String& name)
    {
        // A juce::FileOutputStream appends to a file that already exists, so without the delete
        // each run would add another PNG after the previous one.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(name);
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
};

TEST_F(EditorSnapshot, RendersTheFaceAtBothSizes)
{
    const auto normal = snapshot(1.0f);
    const auto large = snapshot(2.0f);
    keep(normal, "editor.png");
    keep(large, "editor@2x.png");
    EXPECT_EQ(normal.getBounds(), juce::Rectangle<int>(0, 0, 1280, 269));
    EXPECT_EQ(large.getBounds(), juce::Rectangle<int>(0, 0, 2560, 538));

    // The bottom bar's empty stretch on the right is plain black.
    EXPECT_EQ(normal.getPixelAt(1270, 255), juce::Colours::black);
}

TEST_F(EditorSnapshot, KnobsAreDrawnOverThePicture)
{
    const auto lowBoost = juce::Rectangle<int>(359, 61, 110, 110);
    parameter("LowBoost").setValueNotifyingHost(0.0f);
    const auto atZero = snapshot(1.0f).getClippedImage(lowBoost);
    parameter("LowBoost").setValueNotifyingHost(1.0f);
    const auto atTen = snapshot(1.0f).getClippedImage(lowBoost);
    // More than 200 of the 12,100 pixels in the 110 x 110 crop must change between the parameter's
    // two ends.
    EXPECT_GT(EditorTest::countDifferentPixels(atZero, atTen), 200);
}

TEST_F(EditorSnapshot, AboutOverlayCoversThePictureOnlyWhenShown)
{
    const auto picture = juce::Rectangle<int>(0, 0, 1280, 240);
    const auto hidden = snapshot(1.0f).getClippedImage(picture);
    click(part<juce::Button>(QBK::EditorParts::aboutHotspot));
    const auto shown = snapshot(1.0f);
    keep(shown, "editor-about.png");
    // More than half of the 307,200 pixels in the top 240 rows must change. Row 255 lies in the 29
    // rows below them, which the overlay leaves black.
    EXPECT_GT(EditorTest::countDifferentPixels(hidden, shown.getClippedImage(picture)),
              1280 * 240 / 2);
    EXPECT_EQ(shown.getPixelAt(1270, 255), juce::Colours::black);
}

} // namespace
