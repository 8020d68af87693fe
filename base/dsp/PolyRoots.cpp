#include "PolyRoots.h"

#include <Eigen/Eigenvalues>
#include <cmath>
#include <limits>

namespace QBK::DSP
{

double polyroots(const std::vector<double>& coefficients, std::vector<std::complex<double>>& roots)
{
    const int degree = static_cast<int>(coefficients.size()) - 1;
    const double leading = coefficients.back();
    roots.resize(static_cast<size_t>(std::max(degree, 0)));
    if (degree < 1)
        return 1.0 / leading;

    Eigen::MatrixXd companion = Eigen::MatrixXd::Zero(degree, degree);
    for (int i = 0; i + 1 < degree; ++i)
        companion(i + 1, i) = 1.0;
    for (int i = 0; i < degree; ++i)
        companion(i, degree - 1) = -coefficients[static_cast<size_t>(i)] / leading;

    // A zero or non-finite leading coefficient has no meaningful roots; hand the solver no
    // NaNs (it may not converge on them) and report not-a-number roots instead.
    if (!companion.allFinite())
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::fill(roots.begin(), roots.end(), std::complex<double>(nan, nan));
        return 1.0 / leading;
    }

    Eigen::EigenSolver<Eigen::MatrixXd> solver(companion, false);
    const auto& eigenvalues = solver.eigenvalues();
    for (int i = 0; i < degree; ++i)
        roots[static_cast<size_t>(i)] = eigenvalues[i];
    return 1.0 / leading;
}

} // namespace QBK::DSP
