#include "PolyRoots.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <limits>

namespace QBK::DSP
{

namespace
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

// A zero or non-finite leading coefficient has no meaningful roots; hand the solver no NaNs (it
// may not converge on them) and report not-a-number roots instead.
template <typename Matrix, typename Roots> bool solvable(const Matrix& companion, Roots& roots)
{
    if (companion.allFinite())
        return true;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::fill(roots.begin(), roots.end(), std::complex<double>(nan, nan));
    return false;
}
} // namespace

double polyroots(const std::vector<double>& coefficients, std::vector<std::complex<double>>& roots)
{
    const int degree = static_cast<int>(coefficients.size()) - 1;
    roots.resize(static_cast<size_t>(std::max(degree, 0)));
    if (coefficients.empty()) // no polynomial, so no leading coefficient either
        return std::numeric_limits<double>::quiet_NaN();
    const double leading = coefficients.back();
    if (degree < 1)
        return 1.0 / leading;

    Eigen::MatrixXd companion(degree, degree);
    fillCompanion(companion, coefficients.data(), degree);
    if (!solvable(companion, roots))
        return 1.0 / leading;

    Eigen::EigenSolver<Eigen::MatrixXd> solver(companion, false);
    const auto& eigenvalues = solver.eigenvalues();
    for (int i = 0; i < degree; ++i)
        roots[static_cast<size_t>(i)] = eigenvalues[i];
    return 1.0 / leading;
}

template <int Degree>
double polyrootsFixed(const std::array<double, Degree + 1>& coefficients,
                      std::array<std::complex<double>, Degree>& roots)
{
    using Matrix = Eigen::Matrix<double, Degree, Degree>;
    Matrix companion;
    fillCompanion(companion, coefficients.data(), Degree);
    if (!solvable(companion, roots))
        return 1.0 / coefficients[Degree];

    Eigen::EigenSolver<Matrix> solver(companion, false);
    const auto& eigenvalues = solver.eigenvalues();
    for (int i = 0; i < Degree; ++i)
        roots[static_cast<size_t>(i)] = eigenvalues[i];
    return 1.0 / coefficients[Degree];
}

template double polyrootsFixed<6>(const std::array<double, 7>&,
                                  std::array<std::complex<double>, 6>&);

} // namespace QBK::DSP
