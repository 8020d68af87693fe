/*
 * Lists the factory presets as constexpr rows of normalised values indexed by product index, and
 * proves at compile time that each row fits the parameter table. The checks walk
 * TarvelParameters::table. Every value must lie in 0..1, a choice's value times its raw maximum
 * must be within 1e-4 of a whole number, and the first row must equal each parameter's default, so
 * a bad edit fails the build.
 */
#pragma once

#include "TarvelParameters.h"

// Tarvel's factory presets: normalised values by product index, checked against the parameter
// table when this header compiles.
namespace QBK::TarvelPresets
{

struct FactoryPreset
{
    const char* name;
    float values[TarvelParameters::count];
};

inline constexpr FactoryPreset factoryPresets[] = {
    //                  Pow   EQIn  LowF  LowB   MidF  MidC   HiF    HiB
    {"Default", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f}},
    {"Round", {0.5f, 1.0f, 0.0f, 0.3f, 0.5f, 0.0f, 0.5f, 0.0f}},
    {"DeEsser", {0.5f, 1.0f, 0.0f, 0.0f, 0.7f, 0.42f, 0.5f, 0.0f}},
    {"LoEndShaper", {0.5f, 1.0f, 0.0f, 0.55f, 0.1f, 0.4f, 0.5f, 0.0f}},
    {"Master", {0.5f, 1.0f, 0.0f, 0.1f, 0.4f, 0.16f, 0.75f, 0.27f}},
    {"Sizzle", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 1.0f, 0.7f}},
    {"Clang", {0.5f, 1.0f, 1.0f, 0.62f, 0.5f, 0.0f, 0.5f, 0.0f}},
    {"Tweeter", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.75f, 0.64f}},
    {"BrokenTweeter", {0.5f, 1.0f, 0.5f, 0.0f, 0.8f, 0.86f, 0.5f, 0.0f}},
};
constexpr int numFactoryPresets = int(sizeof(factoryPresets) / sizeof(factoryPresets[0]));

namespace Checks
{
constexpr double distanceToWhole(double x)
{
    // Adding 0.5 and truncating rounds to the nearest whole for the non-negative values passed
    // here. For x = 1.9999, whole is 2 and the distance is 0.0001.
    const double whole = static_cast<double>(static_cast<long long>(x + 0.5));
    return x > whole ? x - whole : whole - x;
}

// In range, and a choice's value on one of its entries.
constexpr bool fitsTheTable(const FactoryPreset& preset)
{
    for (const auto& parameter : TarvelParameters::table)
    {
        const float value = preset.values[parameter.productIndex];
        if (value < 0.0f || value > 1.0f)
            return false;
        // For a choice with raw maximum 2, the value 0.5 lands on entry 1 and passes, while 0.4
        // gives 0.8, which is 0.2 from a whole, and fails.
        if (parameter.kind == TarvelParameters::Kind::Choice &&
            distanceToWhole(static_cast<double>(value) * TarvelParameters::rawMaximum(parameter)) >
                1e-4)
            return false;
    }
    return true;
}

constexpr bool allFitTheTable()
{
    for (const auto& preset : factoryPresets)
        if (!fitsTheTable(preset))
            return false;
    return true;
}

constexpr bool firstIsTheDefaults()
{
    for (const auto& parameter : TarvelParameters::table)
        if (factoryPresets[0].values[parameter.productIndex] !=
            TarvelParameters::defaultNormalised(parameter))
            return false;
    return true;
}

static_assert(allFitTheTable(), "a factory preset value lies outside its parameter or between "
                                "two entries of a choice");
static_assert(firstIsTheDefaults(), "the \"Default\" preset must equal the parameters' defaults");
} // namespace Checks

} // namespace QBK::TarvelPresets
