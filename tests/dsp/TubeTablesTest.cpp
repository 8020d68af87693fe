// Tests of the tube stage transfer tables and the tube lookup.
//
// Needs: the library holding product/dsp/model/TarvelTubeTables.cpp (tarvel_dsp) with product/dsp
// on the include path, and GoogleTest (gtest_main). It includes the generator source
// tools/tube-tables/generate_tube_tables.cpp (by a path relative to this file) to check that the
// committed table file is exactly the generator's output; the committed file is found through
// the optional compile definition TARVEL_SOURCE_DIR (the repository root, e.g.
// TARVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"), or else relative to this file's __FILE__ path.

#include "TarvelTubeTables.h"
#include "TubeLookup.h"

#define TARVEL_TUBE_TABLES_NO_MAIN
#include "../../tools/tube-tables/generate_tube_tables.cpp" // NOLINT(bugprone-suspicious-include)

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

namespace
{

using QBK::TarvelPENTODE;
using QBK::TarvelTRIODE1;
using QBK::TarvelTRIODE2;
using QBK::DSP::tubeLookup;

// Each table holds numPoints curve points after one leading element, so valid element indices run
// from 0 to numPoints inclusive, as the element loops below use.
constexpr int numPoints = QBK::tubeCurvePoints; // 2048

// Curve point k of a table.
double curvePoint(const double* table, int k)
{
    // Element 0 of every table is the input scale, so curve point k sits one slot later; k must be
    // in 0..numPoints-1.
    return table[k + 1];
}

// One printed row: the curve point index and the three tables' values at that point.
struct PrintedRow
{
    int point;
    double triode1;
    double triode2;
    double pentode;
};

// The 51 telling rows of the measured curves exactly as printed (6 decimals), kept apart from the
// generator's copy so that a transcription slip in either shows up here.
// clang-format off
constexpr PrintedRow printedRows[] = {
    {   0, 319.999953, 319.999948, 0.000000},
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
    {2047, 1.963502, 4.755556, 296.976707},
};
// clang-format on

long long roundedTo6(double v)
{
    // Compares at the printed sixth decimal as integer millionths: 319.999953026 gives
    // 319999953.026, which rounds to 319999953, the same as printed 319.999953.
    return std::llround(v * 1e6);
}

// Index q = 0, 1, 2 selects the same table here and its name in tableNames; the monotonicity test
// treats q == 2 as the rising pentode curve.
const double* const tables[3] = {TarvelTRIODE1, TarvelTRIODE2, TarvelPENTODE};
const char* const tableNames[3] = {"TRIODE1", "TRIODE2", "PENTODE"};

} // namespace

// Element 0 holds the scale that each lookup applies to its input, not a curve point; both triodes
// share one scale.
TEST(TubeTables, ElementZeroIsTheInputScale)
{
    EXPECT_EQ(TarvelTRIODE1[0], 0.0555555556);
    EXPECT_EQ(TarvelTRIODE2[0], 0.0555555556);
    EXPECT_EQ(TarvelPENTODE[0], 0.0015625);
}

TEST(TubeTables, PassesThroughEveryRowToThePrintedDecimals)
{
    // The row count is checked first so that an edited list cannot silently drop rows.
    ASSERT_EQ(std::size(printedRows), 51u);
    double worst = 0.0;
    for (const PrintedRow& row : printedRows)
    {
        const double printed[3] = {row.triode1, row.triode2, row.pentode};
        for (int q = 0; q < 3; ++q)
        {
            const double v = curvePoint(tables[q], row.point);
            EXPECT_EQ(roundedTo6(v), roundedTo6(printed[q]))
                << tableNames[q] << " point " << row.point << ": " << std::setprecision(17) << v
                << " vs printed " << printed[q];
            worst = std::max(worst, std::abs(v - printed[q]));
        }
    }
    // 5e-7 is half a unit of the sixth decimal, so every checked point must lie within the
    // rounding of its printed value.
    EXPECT_LE(worst, 5e-7);
    std::cout << "[          ] worst deviation from the printed rows: " << std::setprecision(6)
              << worst << "\n";
}

TEST(TubeTables, AllValuesAreRoundedToTenDecimals)
{
    for (int q = 0; q < 3; ++q)
        for (int e = 0; e <= numPoints; ++e)
        {
            const double v = tables[q][e];
            // Scaling by 1e10, rounding and dividing back must return the stored double exactly,
            // which holds only for values written with at most ten decimals.
            ASSERT_EQ(static_cast<double>(std::llround(v * 1e10)) / 1e10, v)
                << tableNames[q] << " element " << e;
        }
}

TEST(TubeTables, TriodesAreStrictlyDecreasing)
{
    for (const double* table : {TarvelTRIODE1, TarvelTRIODE2})
        for (int k = 0; k + 1 < numPoints; ++k)
            ASSERT_LT(curvePoint(table, k + 1), curvePoint(table, k)) << "point " << k;
}

TEST(TubeTables, PentodeIsZeroThenOneTickThenNonDecreasing)
{
    // The first 343 pentode points are exactly zero, and point 343 is one unit in the tenth
    // decimal.
    for (int k = 0; k < 343; ++k)
        ASSERT_EQ(curvePoint(TarvelPENTODE, k), 0.0) << "point " << k;
    EXPECT_EQ(curvePoint(TarvelPENTODE, 343), 1e-10);

    int k = 343;
    // Skips the run of points stuck at that single tick; the run must end after point 543 and
    // before point 555 to agree with the printed rows.
    while (k < numPoints && curvePoint(TarvelPENTODE, k) == 1e-10)
        ++k;
    EXPECT_GT(k, 543); // the rows up to point 543 print 0.000000
    EXPECT_LT(k, 555); // point 555 prints 0.000001
    for (; k < numPoints; ++k)
    {
        // From there on, every point must exceed the tick and none may fall below its predecessor.
        ASSERT_GT(curvePoint(TarvelPENTODE, k), 1e-10) << "point " << k;
        ASSERT_GE(curvePoint(TarvelPENTODE, k), curvePoint(TarvelPENTODE, k - 1)) << "point " << k;
    }
}

TEST(TubeTables, EndValues)
{
    // These exact end values are the same numbers the lookup tests below expect for out-of-range
    // input.
    EXPECT_EQ(curvePoint(TarvelTRIODE1, 0), 319.999953026);
    EXPECT_EQ(curvePoint(TarvelTRIODE1, numPoints - 1), 1.9635020561);
    EXPECT_EQ(curvePoint(TarvelTRIODE2, 0), 319.9999483287);
    EXPECT_EQ(curvePoint(TarvelTRIODE2, numPoints - 1), 4.7555561633);
    EXPECT_EQ(curvePoint(TarvelPENTODE, 0), 0.0);
    EXPECT_EQ(curvePoint(TarvelPENTODE, numPoints - 1), 296.9767068766);
}

TEST(TubeLookup, ZeroOnTriode1IsHalfwayBetweenPoints1023And1024)
{
    const double a = curvePoint(TarvelTRIODE1, 1023);
    const double b = curvePoint(TarvelTRIODE1, 1024);
    // Input 0 lands in the middle of the curve, position 1023.5 of 0..2047, so the result is the
    // linear blend of points 1023 and 1024 at weight 0.5. The first check is exact for that
    // formula; the second allows for rounding.
    const double v = tubeLookup(TarvelTRIODE1, 0.0);
    EXPECT_EQ(v, a + (b - a) * 0.5);
    EXPECT_NEAR(v, 0.5 * (a + b), 1e-12);
}

TEST(TubeLookup, TriodeInputsBeyondTheEndsGiveTheEndValues)
{
    // Out-of-range input clamps to the ends: for the triodes, high input gives the last point and
    // low input the first.
    EXPECT_EQ(tubeLookup(TarvelTRIODE1, 100.0), 1.9635020561);
    EXPECT_EQ(tubeLookup(TarvelTRIODE1, -100.0), 319.999953026);
    EXPECT_EQ(tubeLookup(TarvelTRIODE2, 100.0), 4.7555561633);
    EXPECT_EQ(tubeLookup(TarvelTRIODE2, -100.0), 319.9999483287);
    // The exact end inputs (t = 0 and t = 1).
    EXPECT_EQ(tubeLookup(TarvelTRIODE1, 9.0), 1.9635020561);
    EXPECT_EQ(tubeLookup(TarvelTRIODE1, -9.0), 319.999953026);
}

TEST(TubeLookup, PentodeEnds)
{
    // At -200 the pentode is inside its stretch of zero or one tick, so only that range is
    // checked.
    const double low = tubeLookup(TarvelPENTODE, -200.0);
    EXPECT_GE(low, 0.0);
    EXPECT_LE(low, 1e-10);
    // From -320 downwards the result is clamped to the first point, exactly 0.
    EXPECT_EQ(tubeLookup(TarvelPENTODE, -320.0), 0.0);
    EXPECT_EQ(tubeLookup(TarvelPENTODE, -1000.0), 0.0);
    EXPECT_EQ(tubeLookup(TarvelPENTODE, 320.0), 296.9767068766);
    EXPECT_EQ(tubeLookup(TarvelPENTODE, 1000.0), 296.9767068766);
}

TEST(TubeLookup, NaNAndInfinityStayInTheTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int q = 0; q < 3; ++q)
    {
        const double* table = tables[q];
        // Infinities clamp like large finite input. NaN must land on point 0 rather than
        // propagate, and a negated NaN must also give a finite result.
        EXPECT_EQ(tubeLookup(table, inf), curvePoint(table, numPoints - 1)) << tableNames[q];
        EXPECT_EQ(tubeLookup(table, -inf), curvePoint(table, 0)) << tableNames[q];
        const double v = tubeLookup(table, nan);
        EXPECT_TRUE(std::isfinite(v)) << tableNames[q];
        EXPECT_EQ(v, curvePoint(table, 0)) << tableNames[q];
        EXPECT_TRUE(std::isfinite(tubeLookup(table, -nan))) << tableNames[q];
    }
}

TEST(TubeLookup, IsMonotoneAcrossAndBeyondTheInputRange)
{
    for (int q = 0; q < 3; ++q)
    {
        const double* table = tables[q];
        // halfRange makes scale·x span ±0.6, a tenth beyond the ±0.5 that reaches the ends, so the
        // walk also covers both clamped regions; each of the 200000 samples is compared with the
        // previous one.
        const double halfRange = 0.6 / table[0]; // a little beyond both ends
        const int steps = 200000;
        double previous = tubeLookup(table, -halfRange);
        for (int s = 1; s <= steps; ++s)
        {
            const double v = tubeLookup(table, -halfRange + 2.0 * halfRange * s / steps);
            // The pentode curve must never fall as input rises; the triode curves must never rise.
            if (q == 2)
                ASSERT_GE(v, previous) << tableNames[q] << " step " << s;
            else
                ASSERT_LE(v, previous) << tableNames[q] << " step " << s;
            previous = v;
        }
    }
}

TEST(TubeLookup, QuiescentOutputsAreCloseToTheMeasuredOnes)
{
    // The tables are our own interpolation between the rows, so the bias values differ slightly
    // from the printed ones; the measured curves are reproduced the interpolation within 0.05 of
    // the original.
    const double triodeBias = tubeLookup(TarvelTRIODE1, 0.0);
    const double triode2AtZero = tubeLookup(TarvelTRIODE2, 0.0);
    // TRIODE2's output at zero input becomes the pentode's input, chaining the two lookups.
    const double pentodeBias = tubeLookup(TarvelPENTODE, triode2AtZero);
    EXPECT_NEAR(triodeBias, 86.79233311825, 0.05);
    EXPECT_NEAR(triode2AtZero, 166.86342216085, 0.05);
    EXPECT_NEAR(pentodeBias, 171.43829925736975, 0.05);
    std::cout << std::setprecision(17) << "[          ] triodeBias  = " << triodeBias
              << "\n[          ] TRIODE2(0)  = " << triode2AtZero
              << "\n[          ] pentodeBias = " << pentodeBias << "\n";
}

TEST(TubeTablesGenerator, ReproducesTheCompiledTables)
{
    namespace G = TarvelTubeTablesGenerator;
    // buildTables yields integer tick counts; dividing each by ticksPerUnit must reproduce every
    // compiled double exactly, element 0 included.
    const auto generated = G::buildTables();
    for (int q = 0; q < 3; ++q)
        for (int e = 0; e <= numPoints; ++e)
            ASSERT_EQ(static_cast<double>(generated[q][e]) / static_cast<double>(G::ticksPerUnit),
                      tables[q][e])
                << tableNames[q] << " element " << e;
}

TEST(TubeTablesGenerator, ReproducesTheCommittedFileByteForByte)
{
#ifdef TARVEL_SOURCE_DIR
    const std::string root = TARVEL_SOURCE_DIR;
#else
    std::string root = __FILE__; // .../tests/dsp/TubeTablesTest.cpp
    // Three strips of the last path component climb from the test file past dsp and tests to the
    // repository root; a path with no separator falls back to ".".
    for (int up = 0; up < 3; ++up)
    {
        const auto slash = root.find_last_of("/\\");
        root = slash == std::string::npos ? std::string(".") : root.substr(0, slash);
    }
#endif
    const std::string path = root + "/product/dsp/model/TarvelTubeTables.cpp";
    // Binary mode keeps line endings untranslated, so the comparison is byte-exact.
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << "cannot open " << path
                             << " (define TARVEL_SOURCE_DIR as the repository root)";
    const std::string committed((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    const std::string generated = TarvelTubeTablesGenerator::generateTubeTablesSource();
    // The sizes are compared separately so that a length mismatch is reported, since the full
    // comparison below prints no diff.
    EXPECT_EQ(committed.size(), generated.size());
    EXPECT_TRUE(committed == generated)
        << path << " differs from the generator's output; regenerate it with tarvel-tube-tables";
}
