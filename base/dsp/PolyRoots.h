#pragma once

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <array>
#include <complex>
#include <limits>

namespace QBK::DSP
{

namespace PolyRootsDetail
{
// The companion matrix of c0 + c1 s + ... + cn s^n: ones on the subdiagonal, -ci / cn in the last
// column.
template <typename Matrix>
void fillCompanion(Matrix& companion, const double* coefficients, int degree)
{
    const double leading = coefficients[degree];
    companion.setZero();
    for (int i = 0; i + 1 < degree; ++i)
        companion(i + 1, i) = 1.0;
    for (int i = 0; i < degree; ++i)
        companion(i, degree - 1) = -coefficients[i] / leading;
}
} // namespace PolyRootsDetail

// Finds all roots of a real polynomial of known degree (coefficients in ascending powers of s) as
// the eigenvalues of its companion matrix, in the solver's order, on fixed-size storage: nothing
// is allocated, so an audio thread can call it. Returns 1 / leading coefficient. A zero or
// non-finite leading coefficient has no meaningful roots: the solver is handed no NaNs (it may
// not converge on them) and the roots are not-a-number.
template <int Degree>
double polyroots(const std::array<double, Degree + 1>& coefficients,
                 std::array<std::complex<double>, Degree>& roots)
{
    static_assert(Degree >= 1);
    using Matrix = Eigen::Matrix<double, Degree, Degree>;
    Matrix companion;
    PolyRootsDetail::fillCompanion(companion, coefficients.data(), Degree);
    if (!companion.allFinite())
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::fill(roots.begin(), roots.end(), std::complex<double>(nan, nan));
        return 1.0 / coefficients[Degree];
    }

    Eigen::EigenSolver<Matrix> solver(companion, false);
    const auto& eigenvalues = solver.eigenvalues();
    for (int i = 0; i < Degree; ++i)
        roots[static_cast<size_t>(i)] = eigenvalues[i];
    return 1.0 / coefficients[Degree];
}

} // namespace QBK::DSP
