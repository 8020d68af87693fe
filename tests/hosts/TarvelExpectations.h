#pragma once

// What a host must see of Tarvel. Written out here rather than taken from TarvelProcessor: this
// executable compiles its own copy of JUCE's hosting code and cannot link the plug-in's classes,
// and a host-side test should not trust the code it is checking anyway.

#include <array>
#include <vector>

namespace HostTest
{

struct ExpectedParameter
{
    const char* name;
    int productIndex;   // the engine's setParameter index
    float defaultValue; // normalised
    const char* defaultText;
    std::vector<const char*> entries; // empty for the continuous parameters
};

// In host order.
inline const std::vector<ExpectedParameter>& expectedParameters()
{
    static const std::vector<ExpectedParameter> parameters{
        {"EQIn", 1, 1.0f, "On", {"Off", "On"}},
        {"LowFreq", 2, 0.5f, "500 CPS", {"200 CPS", "300 CPS", "500 CPS", "700 CPS", "1000 CPS"}},
        {"LowBoost", 3, 0.0f, "0.00", {}},
        {"MidFreq",
         4,
         0.5f,
         "1500 CPS",
         {"200 CPS", "300 CPS", "500 CPS", "700 CPS", "1000 CPS", "1500 CPS", "2000 CPS",
          "3000 CPS", "4000 CPS", "5000 CPS", "7000 CPS"}},
        {"MidCut", 5, 0.0f, "0.00", {}},
        {"HiFreq", 6, 0.5f, "3 KCS", {"1.5 KCS", "2 KCS", "3 KCS", "4 KCS", "5 KCS"}},
        {"HiBoost", 7, 0.0f, "0.00", {}},
        {"Pow", 0, 0.5f, "0.0", {}},
    };
    return parameters;
}

inline const std::array<const char*, 9> expectedProgramNames{
    "Default", "Round", "DeEsser", "LoEndShaper",  "Master",
    "Sizzle",  "Clang", "Tweeter", "BrokenTweeter"};

constexpr int expectedLatency = 32;

} // namespace HostTest
