#pragma once

namespace QBK::Oversampling
{

constexpr int maxFactor = 4;
constexpr int tapsPerPhase = 33;
// Both filters are of order 32 * factor; the decimator runs all of its taps at the oversampled
// rate, the interpolator splits them into its phases.
constexpr int filterOrder(int factor)
{
    return 32 * factor;
}
constexpr int decimationLength(int factor)
{
    return filterOrder(factor) + 1;
}
constexpr int maxDecimationTaps = decimationLength(maxFactor);
// Each filter is linear-phase: it delays by half its order, 16 host samples at every factor.
constexpr int hostDelay = filterOrder(1) / 2;

// 4x below 50 kHz, 2x below 100 kHz, none above.
int factorFor(double sampleRate);

// Linear-phase low-pass design shared by both filters: a windowed sinc with a 72 dB
// Dolph-Chebyshev window of order filterOrder(factor).
double chebyshevWindow(int n, int order);
double sinc(double omegaC, int n, int order);
double cutoff(int factor);

void designUpsampler(int factor, double (&taps)[maxFactor][tapsPerPhase]);
void designDownsampler(int factor, double (&taps)[maxDecimationTaps]);

} // namespace QBK::Oversampling
