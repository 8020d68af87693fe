#pragma once

#include <array>
#include <complex>
#include <vector>

namespace QBK::DSP
{

// Finds all roots of a real polynomial (coefficients in ascending powers of s, leading
// coefficient non-zero) as the eigenvalues of its companion matrix. The roots come in the
// solver's order. Returns 1 / leading coefficient; no coefficients at all give no roots and NaN.
double polyroots(const std::vector<double>& coefficients, std::vector<std::complex<double>>& roots);

// The same for a polynomial of known degree, on fixed-size storage: nothing is allocated, so an
// audio thread can call it. Instantiated for degree 6, the equaliser network's.
template <int Degree>
double polyrootsFixed(const std::array<double, Degree + 1>& coefficients,
                      std::array<std::complex<double>, Degree>& roots);

extern template double polyrootsFixed<6>(const std::array<double, 7>&,
                                         std::array<std::complex<double>, 6>&);

} // namespace QBK::DSP
