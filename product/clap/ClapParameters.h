#pragma once

#include "PlainValues.h"

#include <clap/id.h>

// The parameters as a CLAP host lists them: the eight in the host order every format uses, then
// the latency-matched bypass. Values are plain (PlainValues.h); the ids are stored in hosts'
// projects and automation and never change. No JUCE.
namespace QBK::TarvelClap
{

constexpr int numParameters = TarvelParameters::count + 1;
// The CLAP bypass: 1 plays the input delayed by the latency, as a host's own bypass would.
constexpr int bypassIndex = TarvelParameters::count;

struct ParameterInfo
{
    clap_id id;
    const char* name;
    double minimum;
    double maximum;
    double defaultValue;
    bool stepped;
    bool bypass;
};

// By CLAP index. Ids: "EQIn" 1 ... "Pow" 8 (the host order plus one), the bypass 9.
constexpr ParameterInfo infoAt(int index)
{
    if (index == bypassIndex)
        return {9, "Bypass", 0.0, 1.0, 0.0, true, true};
    const auto& p = TarvelParameters::atHostIndex(index);
    return {static_cast<clap_id>(index + 1),
            p.id,
            PlainValues::minimum(p),
            PlainValues::maximum(p),
            PlainValues::defaultValue(p),
            p.kind == TarvelParameters::Kind::Choice,
            false};
}

// The CLAP index of an id, or -1 for an id that is not ours.
constexpr int indexOf(clap_id id)
{
    for (int index = 0; index < numParameters; ++index)
        if (infoAt(index).id == id)
            return index;
    return -1;
}

// A host's value made one the parameter can hold: clamped into its range, a stepped one on its
// nearest step. Not a number gives nothing to take (false).
bool usableValue(int index, double value, double& usable);

namespace Checks
{
constexpr bool idsAreTheHostOrder()
{
    const char* const expected[] = {"EQIn",   "LowFreq", "LowBoost", "MidFreq", "MidCut",
                                    "HiFreq", "HiBoost", "Pow",      "Bypass"};
    for (int index = 0; index < numParameters; ++index)
    {
        const char* name = infoAt(index).name;
        const char* want = expected[index];
        while (*name != 0 && *name == *want)
            ++name, ++want;
        if (*name != *want || indexOf(infoAt(index).id) != index)
            return false;
    }
    return true;
}
static_assert(idsAreTheHostOrder(), "a parameter's CLAP id and name never change");
} // namespace Checks

} // namespace QBK::TarvelClap
