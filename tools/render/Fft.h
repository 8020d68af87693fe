#pragma once

#include <complex>
#include <vector>

namespace QBK::Render
{

// M_PI is not standard C++ (MinGW leaves it out in strict mode).
inline constexpr double pi = 3.14159265358979323846;

// In-place radix-2 FFT in double precision; the size must be a power of two. The inverse
// transform includes the 1/N scaling.
void fft(std::vector<std::complex<double>>& data, bool inverse = false);

// The smallest power of two not below n.
size_t nextPowerOfTwo(size_t n);

} // namespace QBK::Render
