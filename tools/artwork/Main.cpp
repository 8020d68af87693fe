// Draws every picture of the editor's resource catalogues, and the standalone application's
// icon, into a directory:
//   tarvel-artwork <font.otf> <output directory>
// The build runs it, so the pictures are never edited by hand and always match the layout.

#include "AboutArtwork.h"
#include "AppIcon.h"
#include "BackgroundArtwork.h"
#include "BarArtwork.h"
#include "KnobArtwork.h"
#include "SwitchArtwork.h"

#include <iostream>

namespace
{
// The file is deleted first because a juce::FileOutputStream on an existing file appends to it.
// Returns false and reports if the stream cannot open or the PNG cannot be encoded.
bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        std::cerr << "tarvel-artwork: cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}

// Returns null when the file cannot be read or is empty; otherwise the typeface is created from
// the file's bytes in memory.
juce::Typeface::Ptr loadTypeface(const juce::File& fontFile)
{
    juce::MemoryBlock bytes;
    if (!fontFile.loadFileAsData(bytes) || bytes.isEmpty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
}
} // namespace

// Exit code 2 is for wrong usage, 1 for a font, directory or write failure, and 0 once every
// picture is written.
int main(int argc, char* argv[])
{
    using namespace QBK::Artwork;

    if (argc != 3)
    {
        std::cerr << "usage: tarvel-artwork <font.otf> <output directory>\n";
        return 2;
    }

    // Both arguments are resolved against the working directory; an absolute path stays as given.
    const auto typeface =
        loadTypeface(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (typeface == nullptr)
    {
        std::cerr << "tarvel-artwork: cannot load the font " << argv[1] << "\n";
        return 1;
    }
    const auto outputDirectory = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    if (!outputDirectory.createDirectory())
    {
        std::cerr << "tarvel-artwork: cannot create " << argv[2] << "\n";
        return 1;
    }

    const Engraving engraving(typeface);
    // The product pictures are rendered first because renderAbout draws from them.
    ProductPictures product;
    product.background = renderBackground(engraving);
    // 101 frames for the continuous knobs; the selectors get 5 and 11 frames, one per position.
    product.amountKnob = renderRoundKnob(amountKnobShape, 240, 101);
    product.outputKnob = renderRoundKnob(outputKnobShape, 200, 101);
    product.lowHighSelector = renderPointerKnob(selectorKnobShape, 240, 5);
    product.midSelector = renderPointerKnob(selectorKnobShape, 240, 11);
    product.toggleSwitch = renderToggleSwitch(160);
    product.powerLamp = renderPowerLamp(160);

    const std::pair<const char*, juce::Image> pictures[] = {
        {"Background.png", product.background},
        {"About.png", renderAbout(engraving, product)},
        {"Knob.png", product.amountKnob},
        {"PowerKnob.png", product.outputKnob},
        {"SteppedKnobA.png", product.lowHighSelector},
        {"SteppedKnobB.png", product.midSelector},
        {"Switch.png", product.toggleSwitch},
        {"Power.png", product.powerLamp},
        {"banner.png", renderBanner(engraving)},
        {"settings.png", renderSettingsIcon()},
        {"tarvel.png", renderAppIcon(256)},
    };

    // The loop stops at the first failed write, so files written before it are left in the
    // directory.
    for (const auto& [name, image] : pictures)
        if (!writePng(image, outputDirectory.getChildFile(name)))
            return 1;
    return 0;
}
