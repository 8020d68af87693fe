#pragma once

#include "CommandLine.h"

#include <atomic>
#include <ostream>

namespace QBK::Render
{

// Carries out a render and/or a response measurement as the options ask. Everything the user
// supplied is checked before the first sample is processed or any file is created; problems
// throw UsageError. Prints the summary and the files written to report. Returns the exit status.
int runCommand(const Options& options, const std::atomic<bool>& stopRequested,
               std::ostream& report);

} // namespace QBK::Render
