#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QBK::Render
{

// One settings option, kept in command-line order so that later ones override earlier ones.
struct SettingStep
{
    enum class Kind
    {
        Preset, // text: a preset name or number
        Set,    // id and text: a parameter and the text it should show
        State   // text: the path of a saved state chunk
    };

    Kind kind = Kind::Preset;
    std::string id;
    std::string text;

    bool operator==(const SettingStep& other) const
    {
        return kind == other.kind && id == other.id && text == other.text;
    }
};

struct Options
{
    enum class Action
    {
        Run, // render IN to OUT and/or measure the response
        Help,
        Version,
        ListPresets,
        ListParams
    };

    Action action = Action::Run;
    std::vector<SettingStep> settings;
    std::string input;  // empty with --test-signal or when only the response is wanted
    std::string output; // empty when only the response is wanted
    bool testSignal = false;
    int blockSize = 512;
    std::optional<int> bits; // 16, 24 or 32 (float); unset: follow the input
    bool doublePrecision = false;
    bool keepLatency = false;
    bool quiet = false;
    std::string responsePng;
    std::string responseCsv;
    // For the generated test signal and the response; unset: the input's rate, else 48 kHz.
    std::optional<double> sampleRate;

    bool renders() const { return !output.empty(); }
    bool measuresResponse() const { return !responsePng.empty() || !responseCsv.empty(); }
};

// Reads the arguments after the program name. Throws UsageError naming the problem.
// Pure: it looks at no file and at no parameter; those are checked where they are used.
Options parseCommandLine(const std::vector<std::string>& arguments);

// The --help text.
std::string usageText();

} // namespace QBK::Render
