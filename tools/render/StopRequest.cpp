#include "StopRequest.h"

#include <csignal>
#include <initializer_list>

namespace QBK::Render
{

namespace
{
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void requestStop(int)
{
    stopRequested.store(true);
}
} // namespace

const std::atomic<bool>& installStopRequestHandlers()
{
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    return stopRequested;
}

} // namespace QBK::Render
