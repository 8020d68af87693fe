/*
 * Renders a Response into a fixed-size RGB image and saves it as PNG. draw builds one Frame, the
 * plot rectangle plus the dB range from decibelRange, and every drawing helper maps hertz and
 * decibels through it, so grid, curve and labels stay aligned. Layers are painted in order: plot
 * background, frequency grid, dB grid, curve, frame border, axis titles, then the three title
 * lines.
 */
#include "ResponsePlot.h"

#include "OutputFiles.h"
#include "RenderFont.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace QBK::Render
{

namespace
{
constexpr double lowestHz = 20.0;
constexpr double highestHz = 20000.0;
constexpr double smallestHalfSpanDb = 12.0;

const juce::Colour background{0xfffbfaf7};
const juce::Colour plotArea{0xffffffff};
const juce::Colour minorGrid{0xffeeeeea};
const juce::Colour majorGrid{0xffd6d6d0};
const juce::Colour zeroLine{0xff9a9a92};
const juce::Colour ink{0xff26262a};
const juce::Colour faintInk{0xff6c6c70};
const juce::Colour curve{0xff1f5fa8};

// The typeface is built from the embedded font data on the first call only and shared by later
// calls, which only change the height.
juce::Font plotFont(float height)
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(
        RenderFont::source_sans_pro_otf, RenderFont::source_sans_pro_otfSize);
    return juce::Font(typeface).withHeight(height);
}

// The dB range: at least +-12 dB, widened in 6 dB steps to hold the whole curve.
juce::Range<double> decibelRange(const Response& response)
{
    // Starting both ends at 0 keeps 0 dB inside the range even when the whole curve lies above or
    // below it.
    double lowest = 0.0, highest = 0.0;
    for (const auto& point : response.points)
    {
        lowest = std::min(lowest, point.decibels);
        highest = std::max(highest, point.decibels);
    }
    // The 1 dB margin keeps the curve off the frame's edge. Example: a curve from -3.2 to 13.0 dB
    // gives floor(-4.2/6)*6 = -6, widened to -12, and ceil(14/6)*6 = 18, so the range is -12 to
    // +18.
    lowest = std::min(-smallestHalfSpanDb, std::floor((lowest - 1.0) / 6.0) * 6.0);
    highest = std::max(smallestHalfSpanDb, std::ceil((highest + 1.0) / 6.0) * 6.0);
    return {lowest, highest};
}

juce::String frequencyLabel(double hz)
{
    return hz >= 1000.0 ? juce::String(hz / 1000.0, 0) + "k" : juce::String(hz, 0);
}

juce::String decibelLabel(double db)
{
    const int whole = static_cast<int>(std::lround(db));
    return (whole > 0 ? "+" : "") + juce::String(whole);
}

// Maps frequency and level to pixels inside the plot's frame.
struct Frame
{
    juce::Rectangle<float> area;
    juce::Range<double> decibels;

    // Log scale: 20 Hz maps to the left edge, 20 kHz to the right, and about 632 Hz, their
    // geometric mean, to the middle.
    float x(double hz) const
    {
        const double share = std::log(hz / lowestHz) / std::log(highestHz / lowestHz);
        return area.getX() + static_cast<float>(share) * area.getWidth();
    }

    // Linear scale, with the range's start at the bottom edge and its end at the top.
    float y(double db) const
    {
        const double share = (db - decibels.getStart()) / decibels.getLength();
        return area.getBottom() - static_cast<float>(share) * area.getHeight();
    }
};

void drawFrequencyGrid(juce::Graphics& g, const Frame& frame)
{
    // Decades 10 to 10000 times steps 1 to 9 give 10 Hz to 90 kHz, and only 20 Hz to 20 kHz pass
    // the filter. Steps 1, 2 and 5 get a darker line and a label: 20, 50, 100, 200, 500, 1k, 2k,
    // 5k, 10k, 20k.
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
        for (int step = 1; step <= 9; ++step)
        {
            const double hz = decade * step;
            if (hz < lowestHz || hz > highestHz)
                continue;
            const bool labelled = step == 1 || step == 2 || step == 5;
            g.setColour(labelled ? majorGrid : minorGrid);
            g.drawVerticalLine(juce::roundToInt(frame.x(hz)), frame.area.getY(),
                               frame.area.getBottom());
            if (labelled)
            {
                g.setColour(faintInk);
                g.setFont(plotFont(16.0f));
                g.drawText(frequencyLabel(hz),
                           juce::Rectangle<float>(60.0f, 20.0f)
                               .withCentre({frame.x(hz), frame.area.getBottom() + 14.0f}),
                           juce::Justification::centred);
            }
        }
}

void drawDecibelGrid(juce::Graphics& g, const Frame& frame)
{
    // Lines every 3 dB for spans up to 36 dB and every 6 dB beyond; the epsilon lets the last line
    // land on the range's end despite rounding.
    const double step = frame.decibels.getLength() <= 36.0 ? 3.0 : 6.0;
    g.setFont(plotFont(16.0f));
    for (double db = frame.decibels.getStart(); db <= frame.decibels.getEnd() + 1e-9; db += step)
    {
        // Labels fall on multiples of twice the step: every 6 dB with 3 dB lines and every 12 dB
        // with 6 dB lines. The range's start is a multiple of 6, so the loop reaches 0 exactly and
        // draws it as the zero line.
        const bool labelled = std::fmod(std::fabs(db), 2.0 * step) < 1e-9;
        g.setColour(db == 0.0 ? zeroLine : (labelled ? majorGrid : minorGrid));
        g.drawHorizontalLine(juce::roundToInt(frame.y(db)), frame.area.getX(),
                             frame.area.getRight());
        if (labelled)
        {
            g.setColour(faintInk);
            g.drawText(decibelLabel(db),
                       juce::Rectangle<float>(frame.area.getX() - 48.0f, frame.y(db) - 10.0f, 40.0f,
                                              20.0f),
                       juce::Justification::centredRight);
        }
    }
}

void drawCurve(juce::Graphics& g, const Frame& frame, const Response& response)
{
    if (response.points.empty())
        return;
    juce::Path path;
    const auto at = [&frame](const ResponsePoint& point) {
        return juce::Point<float>{frame.x(point.frequency), frame.y(point.decibels)};
    };
    path.startNewSubPath(at(response.points.front()));
    for (size_t i = 1; i < response.points.size(); ++i)
        path.lineTo(at(response.points[i]));
    // The clip is saved and restored so only the curve is confined to the plot area; the labels
    // drawn later outside the frame are not cut off.
    g.saveState();
    g.reduceClipRegion(frame.area.toNearestInt());
    g.setColour(curve);
    g.strokePath(path, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    g.restoreState();
}

void drawAxisTitles(juce::Graphics& g, const Frame& frame)
{
    g.setColour(ink);
    g.setFont(plotFont(17.0f));
    g.drawText("Frequency (Hz)",
               juce::Rectangle<float>(frame.area.getX(), frame.area.getBottom() + 28.0f,
                                      frame.area.getWidth(), 24.0f),
               juce::Justification::centred);

    const juce::Point<float> centre{frame.area.getX() - 62.0f, frame.area.getCentreY()};
    g.saveState();
    // A quarter turn anticlockwise about the label's centre makes it read bottom to top, 62 pixels
    // left of the frame.
    g.addTransform(
        juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    g.drawText("Level (dB)", juce::Rectangle<float>(200.0f, 24.0f).withCentre(centre),
               juce::Justification::centred);
    g.restoreState();
}

void drawTitles(juce::Graphics& g, const Response& response, const juce::String& title,
                const juce::String& details)
{
    g.setColour(ink);
    g.setFont(plotFont(26.0f));
    g.drawText(juce::String(juce::CharPointer_UTF8("Tarvel  \xe2\x80\x94  ")) + title,
               juce::Rectangle<int>(90, 14, ResponsePlot::width - 120, 32),
               juce::Justification::centredLeft);
    g.setColour(faintInk);
    g.setFont(plotFont(15.0f));
    g.drawText(details, juce::Rectangle<int>(90, 46, ResponsePlot::width - 120, 20),
               juce::Justification::centredLeft);
    // Level and rate are shown rounded to whole numbers, e.g. "-40 dBFS, 48000 Hz".
    g.drawText("Small-signal magnitude response: sweep at " + juce::String(response.levelDbfs, 0) +
                   " dBFS, " + juce::String(response.sampleRate, 0) +
                   " Hz, through the plug-in's processor",
               juce::Rectangle<int>(90, 66, ResponsePlot::width - 120, 20),
               juce::Justification::centredLeft);
}
} // namespace

juce::Image ResponsePlot::draw(const Response& response, const juce::String& title,
                               const juce::String& details)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(background);

    // In the 1200 by 700 image the plot area is 1080 by 530 pixels. That leaves 90 pixels on the
    // left for dB labels, 100 on top for titles and 70 below for frequency labels and the axis
    // title.
    const Frame frame{juce::Rectangle<float>(90.0f, 100.0f, static_cast<float>(width) - 120.0f,
                                             static_cast<float>(height) - 170.0f),
                      decibelRange(response)};
    g.setColour(plotArea);
    g.fillRect(frame.area);
    drawFrequencyGrid(g, frame);
    drawDecibelGrid(g, frame);
    drawCurve(g, frame, response);
    g.setColour(zeroLine);
    g.drawRect(frame.area, 1.0f);
    drawAxisTitles(g, frame);
    drawTitles(g, response, title, details);
    return image;
}

void ResponsePlot::writePng(const juce::Image& image, const juce::File& file)
{
    writeFileSafely(file, [&image](juce::OutputStream& stream)
                    { return juce::PNGImageFormat().writeImageToStream(image, stream); });
}

} // namespace QBK::Render
