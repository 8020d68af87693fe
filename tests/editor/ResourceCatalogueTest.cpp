/*
 * Checks the two embedded resource catalogues. The pictures are looked up by resource name,
 * decoded, and their pixel sizes and original file names are compared against a fixed table.
 * Lookup is exercised with known and unknown names, and the embedded font is checked to load and
 * measure text. The editor's frame and window arithmetic depends on these sizes, so a resized
 * asset fails here first.
 */
#include "CommonBinaryData.h"
#include "PluginBinaryData.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{

// One expected resource. `common` chooses which catalogue holds it, since the two catalogues are
// searched separately.
struct Picture
{
    bool common;
    const char* resourceName;
    const char* fileName;
    // The pixel size after decoding. Each strip's height is a whole number of frames. For example,
    // Knob.png at 240 x 24240 holds 101 square frames of 240, and Background.png at 2560 x 480
    // halves to the 1280 x 240 picture the editor shows.
    int width;
    int height;
};

// The editor's arithmetic depends on these sizes: the window is half the background, and every
// strip is cut into equal square or bar frames.
const Picture pictures[] = {
    {false, "About_png", "About.png", 2560, 480},
    {false, "Background_png", "Background.png", 2560, 480},
    {false, "Knob_png", "Knob.png", 240, 24240},
    {false, "PowerKnob_png", "PowerKnob.png", 200, 20200},
    {false, "SteppedKnobA_png", "SteppedKnobA.png", 240, 1200},
    {false, "SteppedKnobB_png", "SteppedKnobB.png", 240, 2640},
    {false, "Switch_png", "Switch.png", 160, 320},
    {false, "Power_png", "Power.png", 160, 320},
    {true, "banner_png", "banner.png", 342, 108},
    {true, "settings_png", "settings.png", 46, 108},
};

TEST(ResourceCatalogue, EveryPictureDecodesAtItsPixelSize)
{
    for (const auto& picture : pictures)
    {
        // Names the failing entry in gtest's output, because the loop runs every picture under one
        // test.
        SCOPED_TRACE(picture.resourceName);
        auto numBytes = 0;
        const auto* data = picture.common
                               ? CommonBinaryData::getNamedResource(picture.resourceName, numBytes)
                               : PluginBinaryData::getNamedResource(picture.resourceName, numBytes);
        ASSERT_NE(data, nullptr);
        // Decoding from the raw bytes tests the embedded data itself and not only its catalogue
        // entry. An invalid image means the bytes are not a readable picture.
        const auto image = juce::ImageFileFormat::loadFrom(data, size_t(numBytes));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), picture.width);
        EXPECT_EQ(image.getHeight(), picture.height);

        // The original file name must match as well, which catches two entries whose data or names
        // have been swapped.
        const auto* fileName =
            picture.common
                ? CommonBinaryData::getNamedResourceOriginalFilename(picture.resourceName)
                : PluginBinaryData::getNamedResourceOriginalFilename(picture.resourceName);
        ASSERT_NE(fileName, nullptr);
        EXPECT_STREQ(fileName, picture.fileName);
    }
}

TEST(ResourceCatalogue, NamedLookupGivesTheEntryAndItsSize)
{
    auto numBytes = 0;
    // The named lookup must return the same pointer and size as the catalogue's own generated
    // symbols, not just data of equal content.
    EXPECT_EQ(PluginBinaryData::getNamedResource("Knob_png", numBytes), PluginBinaryData::Knob_png);
    EXPECT_EQ(numBytes, PluginBinaryData::Knob_pngSize);
    EXPECT_EQ(CommonBinaryData::getNamedResource("source_sans_pro_otf", numBytes),
              CommonBinaryData::source_sans_pro_otf);
    EXPECT_EQ(numBytes, CommonBinaryData::source_sans_pro_otfSize);
}

TEST(ResourceCatalogue, UnknownNamesGiveNothing)
{
    // Names are matched exactly. A change of case, the file name in place of the resource name, or
    // a name that lives only in the other catalogue all miss, and so do null and the empty string.
    for (const auto* name : {static_cast<const char*>(nullptr), "", "knob_png", "Knob.png",
                             "banner_png" /* lives in the other catalogue */})
    {
        SCOPED_TRACE(name == nullptr ? "null" : name);
        // The size starts at a nonzero value, so the check below shows that a miss writes 0 and
        // does not leave the size untouched.
        auto numBytes = 123;
        EXPECT_EQ(PluginBinaryData::getNamedResource(name, numBytes), nullptr);
        EXPECT_EQ(numBytes, 0);
    }
    EXPECT_EQ(PluginBinaryData::getNamedResourceOriginalFilename("switch_png"), nullptr);
}

TEST(ResourceCatalogue, EmbeddedFontIsSourceSansPro)
{
    const auto face = juce::Typeface::createSystemTypefaceFor(
        CommonBinaryData::source_sans_pro_otf, size_t(CommonBinaryData::source_sans_pro_otfSize));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getName(), "Source Sans Pro");
    // A positive string width shows that the loaded face actually supplies glyphs, not only a
    // name.
    EXPECT_GT(juce::Font(face).withHeight(16.0f).getStringWidthFloat("TARVEL"), 0.0f);
}

} // namespace
