#pragma once

#include <juce_core/juce_core.h>

namespace QBK
{

// A factory preset: normalised parameter values by product index.
struct Preset
{
    static constexpr int maxValues = 64;

    int index = 0;
    juce::String name;
    float values[maxValues] = {};
    int numValues = 0;
};

} // namespace QBK
