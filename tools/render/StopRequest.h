#pragma once

#include <atomic>

namespace QBK::Render
{

// Turns Ctrl-C (SIGINT), SIGTERM and SIGHUP into a request to stop that the render loop checks
// between blocks, so that the program can remove its temporary file before it exits.
const std::atomic<bool>& installStopRequestHandlers();

} // namespace QBK::Render
