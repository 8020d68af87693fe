#pragma once

#include <complex>
#include <cstddef>

namespace QBK::DSP
{

// Groups zeros and poles into second-order sections (conjugate pairs by ascending magnitude,
// then the real roots), spreads `gain` evenly over the sections and maps each one to the
// z-plane with a bilinear transform warped at `warpFrequency`. Writes 5 doubles per section
// (b0, b1, a1, b2, a2, normalised to a0 = 1) into `sos`.
// The arrays are sorted and rearranged in place; nothing is allocated.
// At least `minimumSections` are written: those beyond the roots pass the signal with their
// share of the gain, so a cascade of fixed length can run a transfer function of lower order.
void zp2sos(double* sos, double sampleRate, double warpFrequency, std::complex<double>* zeros,
            size_t numZeros, std::complex<double>* poles, size_t numPoles, double gain,
            size_t minimumSections = 0);

// Sorts by magnitude and rearranges into conjugate pairs followed by the real roots.
void arrangeRootsInPairs(std::complex<double>* roots, size_t count);

// The bilinear constant c = 2*pi*fw / tan(pi*fw/fs), with fw kept below Nyquist.
double bilinearConstant(double sampleRate, double warpFrequency);

} // namespace QBK::DSP
