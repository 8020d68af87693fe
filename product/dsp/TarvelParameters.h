#pragma once

// Tarvel's eight parameters, each written once: the processor creates them from this table, the
// presets are checked against it, the engine decodes raw values by it and the editor binds its
// controls through it. Plain C++ (no JUCE), so the engine and its tests can read it too.
namespace QBK::TarvelParameters
{

// Product indices: the slot in the processor's tables, the position in a preset's values and
// the index the engine receives.
enum Index
{
    Pow = 0,
    EQIn = 1,
    LowFreq = 2,
    LowBoost = 3,
    MidFreq = 4,
    MidCut = 5,
    HiFreq = 6,
    HiBoost = 7
};
constexpr int count = 8;

enum class Kind
{
    Level,  // 0 .. 1, the output level with its off position
    Amount, // 0 .. 1, shown scaled to the display range
    Choice  // the entry index 0 .. numChoices - 1
};

struct Parameter
{
    const char* id; // also the name the host shows and the key in the state chunk
    Kind kind;
    float defaultRaw;           // the entry index for a choice
    const char* const* choices; // null unless a choice
    int numChoices;
    int hostIndex; // position in the host's list, the order of creation
    Index productIndex;
};

constexpr float rawMaximum(const Parameter& p)
{
    return p.kind == Kind::Choice ? static_cast<float>(p.numChoices - 1) : 1.0f;
}
constexpr float normalised(const Parameter& p, float raw)
{
    return raw / rawMaximum(p);
}
constexpr float defaultNormalised(const Parameter& p)
{
    return normalised(p, p.defaultRaw);
}

inline constexpr const char* onOff[] = {"Off", "On"};
inline constexpr const char* lowFreqs[] = {"200 CPS", "300 CPS", "500 CPS", "700 CPS", "1000 CPS"};
inline constexpr const char* midFreqs[] = {"200 CPS",  "300 CPS",  "500 CPS",  "700 CPS",
                                           "1000 CPS", "1500 CPS", "2000 CPS", "3000 CPS",
                                           "4000 CPS", "5000 CPS", "7000 CPS"};
inline constexpr const char* hiFreqs[] = {"1.5 KCS", "2 KCS", "3 KCS", "4 KCS", "5 KCS"};

// The amounts' display range: the host shows raw x 10.
constexpr float amountDisplayMinimum = 0.0f;
constexpr float amountDisplayMaximum = 10.0f;
// The output level: raw 0 .. 1 spans this many dB around unity; below levelOffBelow it is off.
constexpr double levelMinimumDb = -10.0;
constexpr double levelMaximumDb = 10.0;
constexpr float levelOffBelow = 0.01f;

template <int N> constexpr int size(const char* const (&)[N])
{
    return N;
}

// By product index. "Pow" is product index 0 but created last, so the host lists it last.
inline constexpr Parameter table[count] = {
    {"Pow", Kind::Level, 0.5f, nullptr, 0, 7, Pow},
    {"EQIn", Kind::Choice, 1.0f, onOff, size(onOff), 0, EQIn},
    {"LowFreq", Kind::Choice, 2.0f, lowFreqs, size(lowFreqs), 1, LowFreq},
    {"LowBoost", Kind::Amount, 0.0f, nullptr, 0, 2, LowBoost},
    {"MidFreq", Kind::Choice, 5.0f, midFreqs, size(midFreqs), 3, MidFreq},
    {"MidCut", Kind::Amount, 0.0f, nullptr, 0, 4, MidCut},
    {"HiFreq", Kind::Choice, 2.0f, hiFreqs, size(hiFreqs), 5, HiFreq},
    {"HiBoost", Kind::Amount, 0.0f, nullptr, 0, 6, HiBoost},
};

constexpr const Parameter& parameter(Index index)
{
    return table[index];
}

// The parameter the host lists at `hostIndex`.
constexpr const Parameter& atHostIndex(int hostIndex)
{
    for (const Parameter& p : table)
        if (p.hostIndex == hostIndex)
            return p;
    return table[0];
}

namespace Checks
{
constexpr bool indicesAreConsistent()
{
    for (int i = 0; i < count; ++i)
    {
        if (table[i].productIndex != i || atHostIndex(table[i].hostIndex).productIndex != i)
            return false;
        if ((table[i].kind == Kind::Choice) != (table[i].choices != nullptr))
            return false;
        if (table[i].defaultRaw < 0.0f || table[i].defaultRaw > rawMaximum(table[i]))
            return false;
    }
    return true;
}
static_assert(indicesAreConsistent(), "every product and host index once, defaults in range");
} // namespace Checks

} // namespace QBK::TarvelParameters
