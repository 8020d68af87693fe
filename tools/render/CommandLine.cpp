/*
 * Turns the argument list into an Options value. Parser walks the arguments once, sending each one
 * that starts with a dash to option(), which looks the name up in a table of flags and a table of
 * options that take a value, and keeping the rest as positionals. Settings options are appended in
 * command-line order, while the other options keep the last value given. Only a Run action assigns
 * positionals to IN and OUT afterwards, so --help and the listings ignore any file names given
 * with them.
 */
#include "CommandLine.h"

#include "UsageError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace QBK::Render
{

namespace
{
constexpr int minBlockSize = 1;
constexpr int maxBlockSize = 65536;
constexpr double minSampleRate = 22050.0;
constexpr double maxSampleRate = 384000.0;

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::optional<long> wholeNumber(const std::string& text)
{
    // Needed because strtol on an empty string stops at once with end at the terminator, so ""
    // would otherwise parse as 0.
    if (text.empty())
        return std::nullopt;
    // errno is cleared first because strtol sets it only on overflow (ERANGE); a stale value from
    // an earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing text fails the end check: "512k" stops at 'k'. Leading spaces are skipped by
    // strtol, so " 512" is accepted.
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

std::optional<double> realNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan" as whole strings, so the finiteness test is what refuses
    // them.
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int blockSizeFrom(const std::string& text)
{
    const auto value = wholeNumber(text);
    // For example "0" fails the lower bound, "65537" the upper one, and "1e3" is not whole because
    // strtol stops at 'e'.
    if (!value || *value < minBlockSize || *value > maxBlockSize)
        throw UsageError("--block needs a whole number of samples from 1 to 65536, got " +
                         quoted(text));
    return static_cast<int>(*value);
}

int bitsFrom(const std::string& text)
{
    const auto value = wholeNumber(text);
    // Only the exact values pass; "24.0" is refused because parsing stops at the dot.
    if (!value || (*value != 16 && *value != 24 && *value != 32))
        throw UsageError("--bits must be 16, 24 or 32 (32 is floating point), got " + quoted(text));
    return static_cast<int>(*value);
}

double sampleRateFrom(const std::string& text)
{
    const auto value = realNumber(text);
    // "48k" fails in realNumber and "8000" in the range test; both give the same message.
    if (!value || *value < minSampleRate || *value > maxSampleRate)
        throw UsageError("--rate needs a sample rate from 22050 to 384000 Hz, got " + quoted(text));
    return *value;
}

SettingStep parameterSetting(const std::string& text)
{
    const auto equals = text.find('=');
    // A leading '=' would leave no id. Only the first '=' splits, so "A=b=c" gives id "A" and text
    // "b=c", and "LowBoost=" gives empty text.
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--set needs ID=VALUE (for example LowBoost=5.5), got " + quoted(text));
    return {SettingStep::Kind::Set, text.substr(0, equals), text.substr(equals + 1)};
}

// Reads the options one by one; an option's value is the rest of "--name=value" or the next
// argument.
class Parser
{
public:
    explicit Parser(const std::vector<std::string>& arguments) : args(arguments) {}

    Options parse()
    {
        while (position < args.size())
        {
            const std::string argument = args[position++];
            // After "--" every remaining argument is positional even when it starts with a dash,
            // so a file named "-x.wav" can be given.
            if (argument == "--")
            {
                while (position < args.size())
                    positionals.push_back(args[position++]);
            }
            else if (argument.size() > 1 && argument[0] == '-')
                option(argument);
            else
                positionals.push_back(argument);
        }
        if (options.action == Options::Action::Run)
            assignFiles();
        return options;
    }

private:
    void option(const std::string& argument)
    {
        // For "--bits=24" the name is "--bits" and the inline value "24"; without '=' substr(0,
        // npos) gives the whole argument and there is no inline value.
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const std::optional<std::string> inlineValue =
            equals == std::string::npos ? std::nullopt
                                        : std::optional<std::string>(argument.substr(equals + 1));

        const std::map<std::string, std::function<void()>> flags{
            {"--help", [this] { request(Options::Action::Help); }},
            {"-h", [this] { request(Options::Action::Help); }},
            {"--version", [this] { request(Options::Action::Version); }},
            {"--list-presets", [this] { request(Options::Action::ListPresets); }},
            {"--list-params", [this] { request(Options::Action::ListParams); }},
            {"--double", [this] { options.doublePrecision = true; }},
            {"--keep-latency", [this] { options.keepLatency = true; }},
            {"--quiet", [this] { options.quiet = true; }},
            {"-q", [this] { options.quiet = true; }},
            {"--test-signal", [this] { options.testSignal = true; }},
        };
        // The --response entries capture name by reference; they run only inside this call, while
        // name is alive, so their errors name the option.
        const std::map<std::string, std::function<void(const std::string&)>> valued{
            {"--preset",
             [this](const std::string& v) {
                 options.settings.push_back({SettingStep::Kind::Preset, {}, v});
             }},
            {"--set",
             [this](const std::string& v) { options.settings.push_back(parameterSetting(v)); }},
            {"--state",
             [this](const std::string& v) {
                 options.settings.push_back({SettingStep::Kind::State, {}, v});
             }},
            {"--block", [this](const std::string& v) { options.blockSize = blockSizeFrom(v); }},
            {"--bits", [this](const std::string& v) { options.bits = bitsFrom(v); }},
            {"--rate", [this](const std::string& v) { options.sampleRate = sampleRateFrom(v); }},
            {"--response",
             [this, &name](const std::string& v) { options.responsePng = nonEmpty(name, v); }},
            {"--response-csv",
             [this, &name](const std::string& v) { options.responseCsv = nonEmpty(name, v); }},
        };

        if (const auto flag = flags.find(name); flag != flags.end())
        {
            // "--quiet=1" is refused rather than ignored. An empty inline value such as "--set="
            // still goes to the option, where parameterSetting or nonEmpty refuses it.
            if (inlineValue)
                throw UsageError(name + " takes no value, got " + quoted(argument));
            flag->second();
        }
        else if (const auto withValue = valued.find(name); withValue != valued.end())
            withValue->second(inlineValue ? *inlineValue : nextValue(name));
        else
            throw UsageError("unknown option " + quoted(name) + " (see tarvel-render --help)");
    }

    static std::string nonEmpty(const std::string& name, const std::string& value)
    {
        if (value.empty())
            throw UsageError(name + " needs a file name");
        return value;
    }

    std::string nextValue(const std::string& name)
    {
        if (position >= args.size())
            throw UsageError(name + " needs a value");
        return args[position++];
    }

    // The first of --help, --version and the listings wins; they need no files.
    void request(Options::Action action)
    {
        // Later requests leave the first in place, so "--version --help" prints the version.
        if (options.action == Options::Action::Run)
            options.action = action;
    }

    void assignFiles()
    {
        // With --test-signal the only file is OUT; otherwise IN comes first, then OUT.
        const size_t wanted = options.testSignal ? 1 : 2;
        if (positionals.size() > wanted)
            throw UsageError("unexpected argument " + quoted(positionals[wanted]) +
                             (options.testSignal ? " (--test-signal takes the place of IN)" : ""));
        if (positionals.empty())
        {
            // A response measurement alone needs no files, but --test-signal always needs OUT,
            // even with --response.
            if (options.measuresResponse() && !options.testSignal)
                return;
            throw UsageError(options.testSignal
                                 ? "missing OUT (usage: tarvel-render --test-signal [options] OUT)"
                                 : "missing IN and OUT (usage: tarvel-render [options] IN OUT)");
        }
        // One positional without --test-signal is taken as IN, so OUT is the one reported missing.
        if (positionals.size() < wanted)
            throw UsageError("missing OUT after " + quoted(positionals[0]) +
                             " (usage: tarvel-render [options] IN OUT)");
        // OUT is the last positional and IN the first; with --test-signal there is just the one,
        // used as OUT.
        options.output = nonEmpty("OUT", positionals.back());
        if (!options.testSignal)
            options.input = nonEmpty("IN", positionals.front());
    }

    const std::vector<std::string>& args;
    size_t position = 0;
    std::vector<std::string> positionals;
    Options options;
};
} // namespace

Options parseCommandLine(const std::vector<std::string>& arguments)
{
    return Parser(arguments).parse();
}

std::string usageText()
{
    // Built once on the first call and spliced into the usage text between the raw-string pieces.
    static const std::string formats = R"(IN: WAV, AIFF, FLAC or Ogg Vorbis, mono or stereo,
22050 to 384000 Hz. OUT: .wav, .aif/.aiff or .flac; written beside OUT under a
temporary name and renamed when complete.)";
    return R"(Usage: tarvel-render [options] IN OUT
       tarvel-render [options] --test-signal OUT
       tarvel-render [options] --response FILE.png [--response-csv FILE.csv]

Runs Tarvel over an audio file. )" +
           formats + R"(

Settings (applied in order; later ones override earlier ones):
  --preset NAME|NUMBER   a factory preset (see --list-presets)
  --set ID=VALUE         a parameter, as its text: LowFreq="700 CPS", LowBoost=5.5,
                         Pow=-3.0, Pow=Off, EQIn=Off (see --list-params)
  --state FILE           a saved state chunk

Rendering:
  --bits 16|24|32        output depth; 32 is floating point (default: the input's)
  --block N              block size in samples (default 512)
  --double               process in double precision
  --keep-latency         write the 32-sample latency as is (default: output aligned
                         to the input, same length)
  --test-signal          render a generated test signal instead of IN
  --rate HZ              sample rate of the test signal and of the response when
                         there is no IN (default 48000)
  -q, --quiet            no progress bar

Response:
  --response FILE.png    plot the small-signal magnitude response of the settings
  --response-csv FILE    write the same response as frequency,dB lines

Information:
  --list-presets, --list-params, --version, -h, --help

Exit status: 0 done, 1 the render failed, 2 bad arguments or input, 130 interrupted.
)";
}

} // namespace QBK::Render
