#pragma once

#include <stdexcept>
#include <string>

namespace QBK::Render
{

// A problem with what the user asked for: the arguments, the files or the settings.
// The program prints the message on one line and exits with status 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// Exit statuses of tarvel-render.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1; // the render itself failed (writing the output, for example)
constexpr int exitUsage = 2;
constexpr int exitInterrupted = 130;

} // namespace QBK::Render
