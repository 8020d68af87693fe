#pragma once

#include "TarvelParameters.h"

// The parameters' plain values: the numbers a host of the formats we write ourselves (LV2, CLAP)
// stores, automates and shows, and that `tarvel-render --set` takes:
// - a selector or the EQ switch: the entry index 0 .. n - 1;
// - LowBoost, MidCut, HiBoost: the display range 0 .. 10;
// - Pow: the output level in dB, -10 .. 10; below offBelowDb the unit is off, as the knob's
//   bottom position is.
// Each format turns them into raw values for the engine here, and into normalised ones where a
// JUCE parameter is bound to them. Plain C++ (no JUCE): the LV2's Turtle generator runs on the
// build machine, also in cross builds.
namespace QBK::PlainValues
{

using TarvelParameters::Kind;
using TarvelParameters::Parameter;

// The output level's range in dB and where its off position begins.
constexpr float levelMinimumDb = static_cast<float>(TarvelParameters::levelMinimumDb);
constexpr float levelMaximumDb = static_cast<float>(TarvelParameters::levelMaximumDb);
constexpr float offBelowDb =
    levelMinimumDb + TarvelParameters::levelOffBelow * (levelMaximumDb - levelMinimumDb);

struct Range
{
    float minimum;
    float maximum;
};

constexpr Range range(const Parameter& p)
{
    switch (p.kind)
    {
    case Kind::Level:
        return {levelMinimumDb, levelMaximumDb};
    case Kind::Amount:
        return {TarvelParameters::amountDisplayMinimum, TarvelParameters::amountDisplayMaximum};
    case Kind::Choice:
        break;
    }
    return {0.0f, TarvelParameters::rawMaximum(p)};
}

constexpr float minimum(const Parameter& p)
{
    return range(p).minimum;
}

constexpr float maximum(const Parameter& p)
{
    return range(p).maximum;
}

// The entry nearest a selector's value (never negative here), halves rounded up. Adding 0.5 and
// truncating would round 0.49999997 up: the sum is rounded to float first.
constexpr float nearestEntry(float value)
{
    const int below = static_cast<int>(value);
    return static_cast<float>(value - static_cast<float>(below) < 0.5f ? below : below + 1);
}

constexpr float fromNormalised(const Parameter& p, float normalised)
{
    const float clamped = normalised < 0.0f ? 0.0f : (normalised > 1.0f ? 1.0f : normalised);
    const float value = minimum(p) + clamped * (maximum(p) - minimum(p));
    if (p.kind == Kind::Choice)
        return nearestEntry(value);
    return value;
}

constexpr float defaultValue(const Parameter& p)
{
    return fromNormalised(p, TarvelParameters::defaultNormalised(p));
}

// Clamps to the parameter's range; a selector takes the nearest entry, and a value that is not a
// number gives the parameter's default.
constexpr float toNormalised(const Parameter& p, float plain)
{
    if (!(plain == plain))
        return TarvelParameters::defaultNormalised(p);
    const float low = minimum(p);
    const float high = maximum(p);
    float value = plain < low ? low : (plain > high ? high : plain);
    if (p.kind == Kind::Choice)
        value = nearestEntry(value);
    return (value - low) / (high - low);
}

// What the engine takes (BaseDsp::setParameter): a selector's entry index, the other parameters
// their normalised value. Clamped and defaulted as toNormalised is; the same numbers a JUCE
// parameter of the plug-in hands its engine for this plain value.
constexpr float toRaw(const Parameter& p, float plain)
{
    if (p.kind == Kind::Choice)
        return plain == plain ? nearestEntry(plain < 0.0f         ? 0.0f
                                             : plain > maximum(p) ? maximum(p)
                                                                  : plain)
                              : p.defaultRaw;
    return toNormalised(p, plain);
}

namespace Checks
{
constexpr bool defaultsRoundTrip()
{
    for (const auto& p : TarvelParameters::table)
        if (toNormalised(p, defaultValue(p)) != TarvelParameters::defaultNormalised(p) ||
            toRaw(p, defaultValue(p)) != p.defaultRaw)
            return false;
    return true;
}
static_assert(defaultsRoundTrip(), "a parameter's default must be a plain value that maps back");
} // namespace Checks

} // namespace QBK::PlainValues
