// The tube lookup runs on every oversampled sample with whatever the filters before it produce:
// any double (NaN, infinities, denormals, the largest magnitudes) must stay inside the table,
// give a finite value between the curve's ends, and keep the curve's direction.
#include "FuzzSupport.h"
#include "TubeLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

struct Curve
{
    const char* name;
    const double* table;
    double direction; // -1: falls with the input, +1: rises
};

const Curve curves[] = {{"TRIODE1", QBK::TarvelTRIODE1, -1.0},
                        {"TRIODE2", QBK::TarvelTRIODE2, -1.0},
                        {"PENTODE", QBK::TarvelPENTODE, +1.0}};

std::string describe(const Curve& curve, double x, double y)
{
    return std::string(curve.name) + " at " + std::to_string(x) + " (" +
           std::to_string(std::fpclassify(x)) + ") gives " + std::to_string(y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<double> inputs(size / sizeof(double));
    if (!inputs.empty())
        std::memcpy(inputs.data(), data, inputs.size() * sizeof(double));

    for (const auto& curve : curves)
    {
        const double* points = curve.table + 1;
        const auto [lowest, highest] = std::minmax_element(points, points + QBK::tubeCurvePoints);
        for (size_t k = 0; k < inputs.size(); ++k)
        {
            const double x = inputs[k];
            const double y = QBK::DSP::tubeLookup(curve.table, x);
            Fuzz::require(std::isfinite(y) && y >= *lowest && y <= *highest, describe(curve, x, y));
            if (k == 0 || std::isnan(x) || std::isnan(inputs[k - 1]))
                continue;
            // Rounding in the interpolation may cross an interval end by an ulp or two.
            const double previousX = inputs[k - 1];
            const double previousY = QBK::DSP::tubeLookup(curve.table, previousX);
            const double rise = (y - previousY) * (x >= previousX ? 1.0 : -1.0);
            Fuzz::require(rise * curve.direction >= -1.0e-12 * std::max(1.0, std::abs(y)),
                          describe(curve, previousX, previousY) + ", but " + describe(curve, x, y));
        }
    }
    return 0;
}
