// tarvel-render's command line, as scripts and users type it: the input is a list of arguments
// separated by zero bytes. Parsing either gives options the renderer can act on or throws a
// UsageError, which the program prints; any other exception would end it without a message.
#include "CommandLine.h"
#include "FuzzSupport.h"
#include "UsageError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> argumentsFrom(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    return arguments;
}

void requireUsable(const QBK::Render::Options& options, const std::string& command)
{
    using Action = QBK::Render::Options::Action;
    Fuzz::require(options.blockSize >= 1 && options.blockSize <= 65536,
                  "block size " + std::to_string(options.blockSize) + " from " + command);
    Fuzz::require(!options.bits || *options.bits == 16 || *options.bits == 24 ||
                      *options.bits == 32,
                  "bits from " + command);
    Fuzz::require(!options.sampleRate ||
                      (*options.sampleRate >= 22050.0 && *options.sampleRate <= 384000.0),
                  "sample rate from " + command);
    if (options.action != Action::Run)
        return;
    // Accepted arguments must leave something to do: a render or a response.
    Fuzz::require(options.renders() || options.measuresResponse(),
                  "nothing to render or measure, yet accepted: " + command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const auto arguments = argumentsFrom(data, size);
    std::string command = "tarvel-render";
    for (const auto& argument : arguments)
        command += " '" + argument + "'";

    try
    {
        requireUsable(QBK::Render::parseCommandLine(arguments), command);
    }
    catch (const QBK::Render::UsageError& error)
    {
        Fuzz::require(!std::string(error.what()).empty(), "an empty usage message");
    }
    catch (const std::exception& error)
    {
        Fuzz::fail(std::string("exception other than a usage error: ") + error.what() + " from " +
                   command);
    }
    return 0;
}
