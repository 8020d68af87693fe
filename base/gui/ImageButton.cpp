/*
 * Paints a button from a filmstrip. setFilmstrip caches the frame size, and paintButton picks the
 * frame for the pressed state, draws it over the whole bounds, then draws the focus ring on top.
 */
#include "ImageButton.h"

#include "FilmstripFrame.h"

namespace QBK
{

ImageButton::ImageButton(juce::Image image) : juce::Button("ImageButton")
{
    setFilmstrip(std::move(image), 1);
}

ImageButton::~ImageButton() = default;

void ImageButton::setFilmstrip(juce::Image image, int frames)
{
    filmstrip = std::move(image);
    numFrames = frames;
    // The frame width is the whole picture's width, since frames stack vertically.
    frameWidth = filmstrip.isValid() ? filmstrip.getWidth() : 0;
    frameHeight = filmstripFrameHeight(filmstrip, frames);
    repaint();
}

void ImageButton::paintButton(juce::Graphics& g, bool, bool isDown)
{
    // A one-frame strip has no pressed frame; it keeps showing its only one.
    const auto frame = juce::jmin(frameFor(isDown), numFrames - 1);
    drawFilmstripFrame(g, filmstrip, frame, frameWidth, frameHeight, getLocalBounds());
    focusMark.paintSquare(g, getLocalBounds().toFloat());
}

} // namespace QBK
