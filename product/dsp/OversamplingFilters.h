#pragma once

namespace QBK::Oversampling
{

constexpr int maxFactor = 4;
constexpr int tapsPerPhase = 33;
constexpr int maxDecimationTaps = 32 * maxFactor + 1;

// 4x below 50 kHz, 2x below 100 kHz, none above.
int factorFor(double sampleRate);

// Linear-phase low-pass design shared by both filters: a windowed sinc with a 72 dB
// Dolph-Chebyshev window of order 32 * factor. Each filter delays by 16 host samples.
double chebyshevWindow(int n, int order);
double sinc(double omegaC, int n, int order);
double cutoff(int factor);

void designUpsampler(int factor, double (&taps)[maxFactor][tapsPerPhase]);
void designDownsampler(int factor, double (&taps)[maxDecimationTaps]);

} // namespace QBK::Oversampling
