// --response and --response-csv: the measured small-signal response through the binary.
#include "EqualiserNetwork.h"
#include "RenderHarness.h"

#include <juce_graphics/juce_graphics.h>

#include <complex>

using namespace RenderTest;

namespace
{

struct Point
{
    double frequency, decibels;
};

std::vector<Point> readCsv(const juce::File& file)
{
    juce::StringArray lines;
    file.readLines(lines);
    lines.removeEmptyStrings();
    EXPECT_EQ(lines[0], "frequency_hz,magnitude_db");
    std::vector<Point> points;
    for (int i = 1; i < lines.size(); ++i)
        points.push_back({lines[i].upToFirstOccurrenceOf(",", false, false).getDoubleValue(),
                          lines[i].fromFirstOccurrenceOf(",", false, false).getDoubleValue()});
    return points;
}

std::vector<Point> measure(const ScratchFolder& scratch, const juce::String& name,
                           std::vector<juce::String> arguments)
{
    const juce::File csv = scratch.file(name + ".csv"), png = scratch.file(name + ".png");
    arguments.insert(arguments.begin(), {"--response", png.getFullPathName(), "--response-csv",
                                         csv.getFullPathName()});
    const auto run = runRenderer(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(png.getFullPathName().toStdString()), std::string::npos)
        << run.output;
    return readCsv(csv);
}

// Pixels of the curve's colour: the plot must show a curve, not just a grid.
int curvePixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            count += pixel.getBlue() > 140 && pixel.getRed() < 90 ? 1 : 0;
        }
    return count;
}

// The analog network's level at f relative to its level with every amount at zero.
double networkDecibels(const QBK::EqualiserNetwork::Controls& controls, double frequency)
{
    const auto level = [frequency](const QBK::EqualiserNetwork::Controls& c)
    {
        const auto tf = QBK::EqualiserNetwork::transferFunction(c);
        const std::complex<double> s(0.0, 2.0 * M_PI * frequency);
        std::complex<double> numerator = 0.0, denominator = 0.0, power = 1.0;
        for (size_t k = 0; k < tf.numerator.size(); ++k, power *= s)
        {
            numerator += tf.numerator[k] * power;
            denominator += tf.denominator[k] * power;
        }
        return std::abs(numerator / denominator);
    };
    return 20.0 * std::log10(level(controls) / level(QBK::EqualiserNetwork::Controls{}));
}

// With every amount at zero the whole chain (network, tubes, coupling filters, oversampling)
// stays within a decibel from 20 Hz to 20 kHz at 48 kHz. At 44.1 kHz, measured at the rate of
// the file rendered alongside, the decimator rolls off above about 18 kHz. The plot is a PNG of
// the documented size with a curve on it.
TEST(RenderResponse, flatSettingsGiveANearlyFlatLine)
{
    ScratchFolder scratch;
    writeAudio(scratch.file("in.wav"), testMusic(1, 44100, 44100.0), 44100.0, 16);

    const auto at48k = measure(scratch, "flat48k", {});
    const auto at44k = measure(scratch, "flat44k",
                               {"--quiet", scratch.file("in.wav").getFullPathName(),
                                scratch.file("out.wav").getFullPathName()});
    EXPECT_TRUE(scratch.file("out.wav").existsAsFile());
    ASSERT_FALSE(at48k.empty());
    EXPECT_NEAR(at48k.front().frequency, 20.0, 0.01);
    EXPECT_NEAR(at48k.back().frequency, 20000.0, 0.01);
    for (const auto& point : at48k)
        EXPECT_LT(std::fabs(point.decibels), 1.0) << point.frequency << " Hz";
    ASSERT_EQ(at44k.size(), at48k.size());
    for (const auto& point : at44k)
    {
        if (point.frequency <= 18000.0)
        {
            EXPECT_LT(std::fabs(point.decibels), 1.0) << point.frequency << " Hz at 44.1 kHz";
        }
    }

    const juce::Image plot = juce::ImageFileFormat::loadFrom(scratch.file("flat48k.png"));
    ASSERT_TRUE(plot.isValid());
    EXPECT_EQ(plot.getWidth(), 1200);
    EXPECT_EQ(plot.getHeight(), 700);
    EXPECT_GT(curvePixels(plot), 1500);
}

// In the off position the processor is an exact delay, so the measurement itself must read
// 0 dB everywhere; at the lowest rate the curve stops short of Nyquist.
TEST(RenderResponse, offPositionMeasuresExactlyFlat)
{
    ScratchFolder scratch;
    const auto points = measure(scratch, "off", {"--rate", "22050", "--set", "Pow=Off"});
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.back().frequency, 0.46 * 22050.0, 0.01);
    for (const auto& point : points)
        EXPECT_NEAR(point.decibels, 0.0, 0.005) << point.frequency << " Hz";
}

// "Master" against the flat settings follows the analog network's own curve: the low boost at
// 200 CPS, the mid cut at 1000 CPS and the high boost at 4 KCS, each where and as large as the
// network puts it.
TEST(RenderResponse, masterShowsTheNetworksBumps)
{
    ScratchFolder scratch;
    const auto flat = measure(scratch, "flat", {});
    const auto master = measure(scratch, "master", {"--preset", "Master"});
    ASSERT_EQ(flat.size(), master.size());

    QBK::EqualiserNetwork::Controls controls;
    controls.lowFreq = 0.0f;
    controls.lowBoost = 0.1f;
    controls.midFreq = 4.0f;
    controls.midCut = 0.16f;
    controls.hiFreq = 3.0f;
    controls.hiBoost = 0.27f;

    double largestBump = 0.0;
    for (size_t i = 0; i < flat.size(); ++i)
    {
        const double measured = master[i].decibels - flat[i].decibels;
        EXPECT_NEAR(measured, networkDecibels(controls, flat[i].frequency), 0.05)
            << flat[i].frequency << " Hz";
        largestBump = std::max(largestBump, std::fabs(measured));
    }
    EXPECT_GT(largestBump, 1.0);
}

} // namespace
