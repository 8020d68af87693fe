// Generator for the tube stage transfer tables.
//
// Writes product/dsp/model/TarvelTubeTables.cpp, the three constant tables QBK::TarvelTRIODE1,
// QBK::TarvelTRIODE2 and QBK::TarvelPENTODE of 2049 doubles each: element 0 is the table's
// input scale, elements 1 ... 2048 are the 2048 curve points D[0] ... D[2047].
//
// Usage:  tarvel-tube-tables [output-file]     (no argument: the source text goes to stdout)
// Update: cmake --build <build> --target tarvel-tube-tables-update   (rewrites the committed file)
//
// The generated file is committed; tests/dsp/TubeTablesTest.cpp includes this file (with
// TARVEL_TUBE_TABLES_NO_MAIN defined) and checks that generateTubeTablesSource() reproduces the
// committed file byte for byte. Plain C++17, no JUCE.
//
// ------------------------------------------------------------------------------------------------
// Method
// ------------------------------------------------------------------------------------------------
// Data: the 51 telling rows of the measured curves (curve point k, TRIODE1, TRIODE2, PENTODE). The
// rows are printed with 6 decimals; for the first and the last row the prose gives the values to 10
// decimals (319.999953026, 319.9999483287; 1.9635020561, 4.7555561633, 296.9767068766) and those
// more precise values are used, so that the ends of the tables are exactly the measured ones.
//
// Interpolation: monotone piecewise cubic Hermite (Fritsch & Carlson 1980) with the point index
// k = 0 ... 2047 as the abscissa, separately for each table. With rows (x_i, y_i), interval widths
// h_i = x_{i+1} - x_i and secants d_i = (y_{i+1} - y_i) / h_i, the tangents m_i are:
//
//   1. Interior rows: if d_{i-1} and d_i differ in sign or either is zero, m_i = 0. Otherwise m_i
//      is the centred three-point derivative for unequal spacing, i.e. the slope at x_i of the
//      parabola through rows i-1, i, i+1:
//          m_i = (h_i * d_{i-1} + h_{i-1} * d_i) / (h_{i-1} + h_i).
//   2. End rows: the one-sided three-point derivative (slope at the end of the parabola through
//      the first / last three rows):
//          m_0 = ((2 h_0 + h_1) d_0 - h_0 d_1) / (h_0 + h_1)            (mirrored at the far end),
//      set to 0 if its sign differs from the sign of the end secant.
//   3. Fritsch-Carlson limiting, interval by interval from left to right: if d_i = 0 then
//      m_i = m_{i+1} = 0 (the curve stays flat); else with a = m_i / d_i and b = m_{i+1} / d_i,
//      if a^2 + b^2 > 9 both are scaled by tau = 3 / sqrt(a^2 + b^2). (Steps 1 and 2 already give
//      a, b >= 0; lowering a tangent later never leaves the disc of an earlier interval.)
//
// The point k in [x_i, x_{i+1}] gets the cubic Hermite value with s = (k - x_i) / h_i; rows are
// taken verbatim, so every table passes exactly through every row.
//
// Why this tangent rule: of the usual choices (arithmetic mean of the secants, the weighted
// harmonic mean of Fritsch-Butland / PCHIP, and the three-point derivative above, each followed
// by the same limiting) the three-point rule is the one whose tables come closest to the three
// quiescent outputs measured on the reference unit (86.79233311825, 166.86342216085,
// 171.43829925736975), which are the only information the measurements give about points between
// the rows. The differences of the recomputed values (TRIODE1 at 0, TRIODE2 at 0, PENTODE at the
// printed TRIODE2 value) are 1.4e-3, 4e-5 and 1.7e-3 with this rule, against 1.6e-3 ... 1.8e-3,
// 2.9e-4 ... 4.8e-4 and 5.8e-3 ... 8.0e-3 with the other two.
//
// Rounding: every value is rounded to 10 decimal places (half away from zero, on v * 1e10) and kept
// as an integer count of 1e-10 ("ticks"), which is printed as an exact decimal literal; the
// compiled double is the nearest double to that decimal.
//
// Shape rules (checked here; generation fails with a message if one is violated):
//   - TRIODE1 and TRIODE2 strictly decreasing after rounding. The interpolants are strictly
//     decreasing (all secants negative, all tangents negative), so rounding could only create
//     equal neighbours where a step is below 1e-10. That does not happen with these rows: the
//     smallest step of either table is about 1.1e-7 (between points 0 and 1, the flat part near
//     320), i.e. more than 1000 ticks. Should a change of the rows ever make a step round to
//     zero, the generator stops with an error instead of silently bending the data; the fix then
//     belongs in the rows or the tangent rule, not in a hidden nudge.
//   - PENTODE: exactly 0 for points 0 ... 342; from point 343 on the curve value, but at least
//     1e-10 (one tick), so it is exactly 1e-10 until the interpolant exceeds that (which it first
//     does at point 544, just after the last zero row 543); non-decreasing up to 296.9767068766.
//     The rows 384 ... 543 print 0.000000 and are stored as 1e-10, a deviation of 1e-10.
//   - Every row is reproduced to the printed 6 decimals, the ends to the precise prose values.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The result must not depend on the compiler fusing multiply-adds (clang does so by default on
// some targets); the CMake target also passes -ffp-contract=off.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace TarvelTubeTablesGenerator
{

constexpr int curvePoints = 2048;
constexpr int tableSize = curvePoints + 1;
constexpr int firstNonZeroPentodePoint = 343;

using Ticks = std::int64_t; // value * 1e10, i.e. a value rounded to 10 decimal places
constexpr Ticks ticksPerUnit = 10000000000;

struct Row
{
    int point;
    double triode1;
    double triode2;
    double pentode;
};

// The telling rows of the measured curves; first and last row with the more precise values of the
// prose.
constexpr int rowCount = 51;
// clang-format off
constexpr Row rows[rowCount] = {
    {   0, 319.999953026, 319.9999483287, 0.000000},
    { 128, 319.999104, 319.999014, 0.000000},
    { 256, 319.982929, 319.981231, 0.000000},
    { 384, 319.681625, 319.652707, 0.000000},
    { 450, 318.633974, 318.545643, 0.000000},
    { 475, 317.693339, 317.590335, 0.000000},
    { 512, 315.232961, 315.220779, 0.000000},
    { 543, 311.757281, 312.096246, 0.000000},
    { 555, 309.984503, 310.573809, 0.000001},
    { 576, 306.250723, 307.481212, 0.000002},
    { 613, 297.651944, 300.759320, 0.000011},
    { 640, 289.788708, 294.925044, 0.000037},
    { 677, 277.023296, 285.843525, 0.000198},
    { 704, 266.408477, 278.540446, 0.000674},
    { 737, 252.124697, 268.961659, 0.003013},
    { 768, 237.539319, 259.402117, 0.012283},
    { 804, 219.342989, 247.717296, 0.062409},
    { 832, 204.347651, 238.251013, 0.216912},
    { 862, 187.536837, 227.784020, 0.775078},
    { 876, 179.445986, 222.794098, 1.339914},
    { 896, 167.632876, 215.557438, 2.694102},
    { 924, 150.623803, 205.225670, 5.885704},
    { 937, 142.554111, 200.353981, 7.857530},
    { 960, 128.036171, 191.625490, 11.955437},
    {1001, 101.538451, 175.742669, 20.616799},
    {1024, 86.464139, 166.664894, 25.973959},
    {1068, 57.887542, 148.993986, 36.836279},
    {1088, 45.599123, 140.840551, 41.961422},
    {1110, 33.615683, 131.792798, 47.697429},
    {1122, 28.222309, 126.825436, 50.862322},
    {1133, 24.149627, 122.253557, 53.782849},
    {1152, 18.943541, 114.318698, 58.865752},
    {1171, 15.465761, 106.341877, 63.990632},
    {1185, 13.623130, 100.442270, 67.789918},
    {1216, 10.821248, 87.335877, 76.260720},
    {1260, 8.443223, 68.747119, 88.391312},
    {1280, 7.694974, 60.383195, 93.936969},
    {1296, 7.191654, 53.787181, 98.384706},
    {1344, 6.031313, 35.288425, 111.773598},
    {1364, 5.657902, 28.806995, 117.367071},
    {1381, 5.377426, 24.242564, 122.126072},
    {1408, 4.988519, 18.898539, 129.690154},
    {1427, 4.749148, 16.295302, 135.015196},
    {1472, 4.269894, 12.432664, 147.625244},
    {1536, 3.743055, 9.604715, 165.525152},
    {1664, 3.020277, 7.064594, 200.998814},
    {1792, 2.546536, 5.884575, 235.560530},
    {1920, 2.211491, 5.200240, 268.254376},
    {2001, 2.045739, 4.897829, 287.177044},
    {2032, 1.989479, 4.799968, 293.871308},
    {2047, 1.9635020561, 4.7555561633, 296.9767068766},
};
// clang-format on

struct TableShape
{
    const char* name;   // C++ name in namespace QBK
    const char* stage;  // description for the comment above the table
    Ticks scale;        // element 0
    double Row::*value; // column of the rows
};

constexpr int tableCount = 3;
constexpr TableShape tableShapes[tableCount] = {
    {"TarvelTRIODE1", "first stage (triode)", 555555556, &Row::triode1},
    {"TarvelTRIODE2", "second stage (triode)", 555555556, &Row::triode2},
    {"TarvelPENTODE", "third stage (pentode)", 15625000, &Row::pentode},
};

using Table = std::array<Ticks, tableSize>;

inline Ticks toTicks(double v)
{
    return static_cast<Ticks>(std::llround(v * static_cast<double>(ticksPerUnit)));
}

inline int signOf(double v)
{
    return (v > 0.0) - (v < 0.0);
}

// Tangents at the rows, by the rule documented at the top of this file.
inline std::vector<double> fritschCarlsonTangents(const std::vector<double>& x,
                                                  const std::vector<double>& y)
{
    const std::size_t n = x.size();
    std::vector<double> h(n - 1), d(n - 1), m(n, 0.0);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        h[i] = x[i + 1] - x[i];
        d[i] = (y[i + 1] - y[i]) / h[i];
    }

    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        if (signOf(d[i - 1]) * signOf(d[i]) <= 0)
            m[i] = 0.0;
        else
            m[i] = (h[i] * d[i - 1] + h[i - 1] * d[i]) / (h[i - 1] + h[i]);
    }

    const auto endTangent = [](double h0, double h1, double d0, double d1)
    {
        const double t = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
        return signOf(t) == signOf(d0) ? t : 0.0;
    };
    m[0] = endTangent(h[0], h[1], d[0], d[1]);
    m[n - 1] = endTangent(h[n - 2], h[n - 3], d[n - 2], d[n - 3]);

    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        if (d[i] == 0.0)
        {
            m[i] = 0.0;
            m[i + 1] = 0.0;
            continue;
        }
        const double a = m[i] / d[i];
        const double b = m[i + 1] / d[i];
        const double r2 = a * a + b * b;
        if (r2 > 9.0)
        {
            const double tau = 3.0 / std::sqrt(r2);
            m[i] = tau * a * d[i];
            m[i + 1] = tau * b * d[i];
        }
    }
    return m;
}

// The interpolated curve at the points 0 ... 2047 (not rounded).
inline std::vector<double> interpolateCurve(const std::vector<double>& x,
                                            const std::vector<double>& y)
{
    const std::vector<double> m = fritschCarlsonTangents(x, y);
    std::vector<double> curve(curvePoints);
    std::size_t i = 0;
    for (int k = 0; k < curvePoints; ++k)
    {
        const double xk = static_cast<double>(k);
        while (i + 2 < x.size() && xk >= x[i + 1])
            ++i;
        if (xk == x[i])
        {
            curve[k] = y[i];
            continue;
        }
        if (xk == x[i + 1])
        {
            curve[k] = y[i + 1];
            continue;
        }
        const double h = x[i + 1] - x[i];
        const double s = (xk - x[i]) / h;
        const double s2 = s * s;
        const double s3 = s2 * s;
        const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
        const double h10 = s3 - 2.0 * s2 + s;
        const double h01 = -2.0 * s3 + 3.0 * s2;
        const double h11 = s3 - s2;
        curve[k] = h00 * y[i] + h10 * h * m[i] + h01 * y[i + 1] + h11 * h * m[i + 1];
    }
    return curve;
}

inline void require(bool condition, const std::string& message)
{
    if (!condition)
        throw std::runtime_error("tube tables: " + message);
}

// Builds one table (element 0 = scale, 1 ... 2048 = curve), rounded, with the shape rules applied
// and checked.
inline Table buildTable(int which)
{
    const TableShape& shape = tableShapes[which];
    const bool pentode = which == 2;

    std::vector<double> x, y;
    for (const Row& row : rows)
    {
        x.push_back(static_cast<double>(row.point));
        y.push_back(row.*(shape.value));
    }
    require(x.front() == 0.0 && x.back() == curvePoints - 1, "rows must span points 0 ... 2047");
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        require(x[i] < x[i + 1], "row points must increase");

    const std::vector<double> curve = interpolateCurve(x, y);

    Table table{};
    table[0] = shape.scale;
    for (int k = 0; k < curvePoints; ++k)
    {
        Ticks v = toTicks(curve[k]);
        if (pentode)
            v = k < firstNonZeroPentodePoint ? 0 : std::max<Ticks>(v, 1);
        table[k + 1] = v;
    }

    // Every row reproduced (exactly, apart from the pentode's 1e-10 floor).
    for (const Row& row : rows)
    {
        Ticks expected = toTicks(row.*(shape.value));
        if (pentode && row.point >= firstNonZeroPentodePoint)
            expected = std::max<Ticks>(expected, 1);
        require(table[row.point + 1] == expected,
                std::string(shape.name) + ": row " + std::to_string(row.point) + " not reproduced");
    }

    // Monotonicity after rounding.
    for (int k = 0; k + 1 < curvePoints; ++k)
    {
        const Ticks a = table[k + 1];
        const Ticks b = table[k + 2];
        if (pentode)
            require(b >= a,
                    std::string(shape.name) + " decreases after point " + std::to_string(k));
        else
            require(b < a, std::string(shape.name) + " not strictly decreasing after point " +
                               std::to_string(k) +
                               " (a step rounds to zero; see the notes on "
                               "rounding at the top of the generator)");
    }
    if (pentode)
    {
        require(table[firstNonZeroPentodePoint] == 0 && table[firstNonZeroPentodePoint + 1] == 1,
                "pentode must be 0 up to point 342 and 1e-10 at point 343");
    }
    return table;
}

inline std::array<Table, tableCount> buildTables()
{
    return {buildTable(0), buildTable(1), buildTable(2)};
}

// Exact decimal text of a tick count: "0.0", "0.0000000001", "319.999953026", "296.9767068766".
inline std::string formatTicks(Ticks t)
{
    require(t >= 0, "negative table value");
    const Ticks whole = t / ticksPerUnit;
    const Ticks fraction = t % ticksPerUnit;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%010lld", static_cast<long long>(fraction));
    std::string frac(digits);
    while (frac.size() > 1 && frac.back() == '0')
        frac.pop_back();
    return std::to_string(static_cast<long long>(whole)) + "." + frac;
}

// The complete text of product/dsp/model/TarvelTubeTables.cpp.
inline std::string generateTubeTablesSource()
{
    const std::array<Table, tableCount> tables = buildTables();

    std::ostringstream out;
    out << "// TarvelTubeTables.cpp\n"
           "//\n"
           "// GENERATED FILE - DO NOT EDIT BY HAND.\n"
           "// Generated by tools/tube-tables (generate_tube_tables.cpp, target tarvel-tube-tables)"
           "\n"
           "// from the 51 measured rows by monotone cubic "
           "Hermite\n"
           "// interpolation (Fritsch-Carlson) on the point index; all values rounded to 10 "
           "decimal places.\n"
           "// To change the tables, change the generator and run:\n"
           "//     tarvel-tube-tables product/dsp/model/TarvelTubeTables.cpp\n"
           "// tests/dsp/TubeTablesTest.cpp checks that this file is exactly the generator's "
           "output.\n"
           "//\n"
           "// Element 0 of each table is its input scale; elements 1 ... 2048 are the curve points"
           "\n"
           "// 0 ... 2047 (inputs -0.5 / scale ... +0.5 / scale, lowest first).\n"
           "\n"
           "#include \"TarvelTubeTables.h\"\n"
           "\n"
           "namespace QBK\n"
           "{\n"
           "\n"
           "// clang-format off\n";

    for (int which = 0; which < tableCount; ++which)
    {
        const TableShape& shape = tableShapes[which];
        const Table& table = tables[which];
        out << "\n// " << shape.stage << "\n";
        out << "const double " << shape.name << "[" << tableSize << "] = {\n";
        out << "    " << formatTicks(table[0]) << ", // input scale\n";
        constexpr int perLine = 4;
        for (int k = 0; k < curvePoints; k += perLine)
        {
            out << "   ";
            for (int c = 0; c < perLine; ++c)
                out << " " << formatTicks(table[k + c + 1]) << ",";
            out << " // " << k << "\n";
        }
        out << "};\n";
    }

    out << "\n"
           "// clang-format on\n"
           "\n"
           "} // namespace QBK\n";
    return out.str();
}

} // namespace TarvelTubeTablesGenerator

#ifndef TARVEL_TUBE_TABLES_NO_MAIN
int main(int argc, char** argv)
{
    try
    {
        if (argc > 2)
        {
            std::cerr << "usage: " << argv[0] << " [output-file]\n";
            return 2;
        }
        const std::string text = TarvelTubeTablesGenerator::generateTubeTablesSource();
        if (argc == 1)
        {
            std::cout << text;
            return std::cout.good() ? 0 : 1;
        }
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file)
        {
            std::cerr << "tarvel-tube-tables: cannot write " << argv[1] << "\n";
            return 1;
        }
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
#endif
