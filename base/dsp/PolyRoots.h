#pragma once

#include <complex>
#include <vector>

namespace QBK::DSP
{

// Finds all roots of a real polynomial (coefficients in ascending powers of s, leading
// coefficient non-zero) as the eigenvalues of its companion matrix. The roots come in the
// solver's order. Returns 1 / leading coefficient.
double polyroots(const std::vector<double>& coefficients, std::vector<std::complex<double>>& roots);

} // namespace QBK::DSP
