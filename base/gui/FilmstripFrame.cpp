#include "FilmstripFrame.h"

namespace QBK
{

void drawFilmstripFrame(juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth,
                        int frameHeight, juce::Rectangle<int> target)
{
    if (!strip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    // The strips are drawn larger than their controls; high quality keeps the downscaled
    // pointer lines and legends crisp instead of jagged.
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImage(strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0,
                frame * frameHeight, frameWidth, frameHeight);
}

int filmstripFrameHeight(const juce::Image& strip, int numFrames)
{
    return strip.isValid() && numFrames > 0 ? strip.getHeight() / numFrames : 0;
}

} // namespace QBK
