/*
 * Pixel helpers for the editor tests. They count the pixels that differ between two images, check
 * for full transparency, and build the image one strip frame should give by drawing it through
 * drawFilmstripFrame, the same call the controls use.
 */
#include "ImageComparison.h"

#include "FilmstripFrame.h"

namespace EditorTest
{

int countDifferentPixels(const juce::Image& a, const juce::Image& b)
{
    // Sizes that differ count every pixel of a as changed, so a 100 x 50 image compared with any
    // other size gives 5000.
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    auto different = 0;
    for (auto y = 0; y < a.getHeight(); ++y)
        for (auto x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                ++different;
    return different;
}

bool isFullyTransparent(const juce::Image& image)
{
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

juce::Image expectedFrame(const juce::Image& strip, int numFrames, int frame, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    // The source frame is the strip's full width, and its height is the strip's height divided by
    // numFrames using integer division. For example, 2640 / 11 gives 240.
    QBK::drawFilmstripFrame(g, strip, frame, strip.getWidth(), strip.getHeight() / numFrames,
                            {0, 0, width, height});
    return image;
}

} // namespace EditorTest
