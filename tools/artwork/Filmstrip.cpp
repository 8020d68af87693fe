/*
 * Renders a sequence of frames stacked top to bottom into one transparent ARGB image. Each frame
 * is clipped to its own band in pixels and then painted in logical units through a scale and an
 * offset. The square overload derives the scale from a pixel size and a logical size.
 */
#include "Filmstrip.h"

namespace QBK::Artwork
{

juce::Image renderFilmstrip(int frameWidth, int frameHeight, int numFrames, float pixelsPerUnit,
                            const FramePainter& paintFrame)
{
    juce::Image strip(juce::Image::ARGB, frameWidth, frameHeight * numFrames, true);
    juce::Graphics g(strip);

    for (auto frame = 0; frame < numFrames; ++frame)
    {
        // Restoring the state after each frame keeps each frame's clip and transform from building
        // on the last.
        juce::Graphics::ScopedSaveState state(g);
        // The clip is set in pixels before the transform, so a frame cannot spill into its
        // neighbours.
        g.reduceClipRegion(0, frame * frameHeight, frameWidth, frameHeight);
        // The translation is applied after the scale, so the frame offset is in pixels, not
        // logical units.
        g.addTransform(juce::AffineTransform::scale(pixelsPerUnit)
                           .translated(0.0f, float(frame * frameHeight)));
        paintFrame(g, frame);
    }
    return strip;
}

juce::Image renderFilmstrip(int framePixels, int numFrames, float logicalSize,
                            const FramePainter& paintFrame)
{
    // The scale is pixels per logical unit; for example, 160-pixel frames of an 80-unit control
    // give a scale of 2.
    return renderFilmstrip(framePixels, framePixels, numFrames, float(framePixels) / logicalSize,
                           paintFrame);
}

} // namespace QBK::Artwork
