#include "SweepAnalysis.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace QBK::Render::SweepAnalysis
{

namespace
{
constexpr double startFadeSeconds = 0.05;
constexpr double endFadeSeconds = 0.005;
constexpr size_t samplesBeforeZero = 256;
constexpr double regularisation = 1e-10; // relative to the sweep's strongest bin
constexpr double windowFadeShare = 0.25; // last quarter of the kept response fades out

using Spectrum = std::vector<std::complex<double>>;

Spectrum spectrumOf(const std::vector<double>& signal, size_t size)
{
    Spectrum spectrum(size);
    std::copy(signal.begin(), signal.end(), spectrum.begin());
    fft(spectrum);
    return spectrum;
}

// Below the sweep's start there is next to no sweep to divide by, and whatever the system put
// there (the DC a tube's even harmonics carry, for one) would come out as noise spread over
// the whole response. A causal high-pass an octave below the start removes it: a zero-phase
// band limit would ring ahead of time zero, where the window cannot keep it.
std::complex<double> guardHighPass(double frequency, double startHz)
{
    const std::complex<double> s(0.0, frequency / (0.5 * startHz)); // fourth-order Butterworth
    const std::complex<double> s2 = s * s;
    return s2 * s2 / ((s2 + 0.7653668647301796 * s + 1.0) * (s2 + 1.8477590650225735 * s + 1.0));
}

// Y / X, regularised where the sweep has no energy, times the guard high-pass.
Spectrum divide(const Spectrum& output, const Spectrum& sweep, double sampleRate, double startHz)
{
    const size_t size = sweep.size();
    double strongest = 0.0;
    for (const auto& bin : sweep)
        strongest = std::max(strongest, std::norm(bin));

    Spectrum ratio(size, 0.0);
    for (size_t k = 1; k < size / 2; ++k)
    {
        const double frequency = static_cast<double>(k) * sampleRate / static_cast<double>(size);
        ratio[k] = guardHighPass(frequency, startHz) * output[k] * std::conj(sweep[k]) /
                   (std::norm(sweep[k]) + regularisation * strongest);
        ratio[size - k] = std::conj(ratio[k]); // a real impulse response
    }
    return ratio;
}

// Keeps [-samplesBeforeZero, length) of the circular impulse response, fading its end.
void window(Spectrum& impulse, size_t length)
{
    const size_t size = impulse.size();
    length = std::min(length, size / 2);
    const size_t fade = static_cast<size_t>(static_cast<double>(length) * windowFadeShare);
    const size_t fadeStart = length - fade;
    for (size_t n = 0; n < size; ++n)
    {
        double weight = 0.0;
        if (n < fadeStart || n >= size - samplesBeforeZero)
            weight = 1.0;
        else if (n < length)
            weight = 0.5 * (1.0 + std::cos(pi * static_cast<double>(n - fadeStart) /
                                           static_cast<double>(fade)));
        impulse[n] = {impulse[n].real() * weight, 0.0};
    }
}

double interpolatedMagnitude(const Spectrum& spectrum, double bin)
{
    const size_t below = static_cast<size_t>(bin);
    const double fraction = bin - static_cast<double>(below);
    const double a = std::abs(spectrum[below]);
    const double b = std::abs(spectrum[std::min(below + 1, spectrum.size() - 1)]);
    return a + (b - a) * fraction;
}
} // namespace

std::vector<double> exponentialSweep(double sampleRate, double seconds, double startHz,
                                     double endHz, double peak)
{
    const size_t length = static_cast<size_t>(std::lround(seconds * sampleRate));
    const double rate = seconds / std::log(endHz / startHz);
    const double startFade = startFadeSeconds * sampleRate;
    const double endFade = endFadeSeconds * sampleRate;

    std::vector<double> sweep(length);
    for (size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double>(n) / sampleRate;
        const double phase = 2.0 * pi * startHz * rate * (std::exp(t / rate) - 1.0);
        const double fromStart = static_cast<double>(n);
        const double toEnd = static_cast<double>(length - 1 - n);
        double gain = 1.0;
        if (fromStart < startFade)
            gain *= 0.5 * (1.0 - std::cos(pi * fromStart / startFade));
        if (toEnd < endFade)
            gain *= 0.5 * (1.0 - std::cos(pi * toEnd / endFade));
        sweep[n] = peak * gain * std::sin(phase);
    }
    return sweep;
}

std::vector<double> magnitudeDb(const std::vector<double>& sweep, const std::vector<double>& output,
                                double sampleRate, double startHz,
                                const std::vector<double>& frequencies, double windowSeconds)
{
    const size_t size = nextPowerOfTwo(std::max(sweep.size(), output.size()));
    Spectrum impulse =
        divide(spectrumOf(output, size), spectrumOf(sweep, size), sampleRate, startHz);
    fft(impulse, true);
    window(impulse, static_cast<size_t>(windowSeconds * sampleRate));
    fft(impulse);

    std::vector<double> decibels;
    decibels.reserve(frequencies.size());
    for (double frequency : frequencies)
    {
        const double bin = frequency * static_cast<double>(size) / sampleRate;
        const double magnitude =
            interpolatedMagnitude(impulse, bin) / std::abs(guardHighPass(frequency, startHz));
        decibels.push_back(20.0 * std::log10(std::max(magnitude, 1e-12)));
    }
    return decibels;
}

std::vector<double> logFrequencies(double lowHz, double highHz, int count)
{
    std::vector<double> frequencies(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        frequencies[static_cast<size_t>(i)] =
            lowHz *
            std::pow(highHz / lowHz, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
    return frequencies;
}

} // namespace QBK::Render::SweepAnalysis
