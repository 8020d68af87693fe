#include "StopRequest.h"

#include "UsageError.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace QBK::Render
{

namespace
{
std::atomic<bool> stopRequested{false};
std::atomic<bool> renderingAudio{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are read in a signal handler");

// The handler may only read a path that is complete: the flag is cleared while it is written.
char temporaryPath[4096] = {};
std::atomic<bool> hasTemporaryPath{false};

void exitAtOnce()
{
    if (hasTemporaryPath.load())
        unlink(temporaryPath);
    static const char message[] = "tarvel-render: stopped\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof(message) - 1);
    _exit(exitInterrupted);
}

void onStopSignal(int)
{
    if (renderingAudio.load() && !stopRequested.exchange(true))
        return;
    exitAtOnce();
}

#if defined(_WIN32)
// Windows has no sigaction: the C runtime's signal() resets the handler to the default before
// each call, so the handler puts itself back. Ctrl-C arrives as SIGINT (on a thread of its
// own), a termination request as SIGTERM; there is no SIGHUP.
void onWindowsStopSignal(int signal)
{
    std::signal(signal, onWindowsStopSignal);
    onStopSignal(signal);
}
#endif
} // namespace

const std::atomic<bool>& installStopRequestHandlers()
{
#if defined(_WIN32)
    for (int signal : {SIGINT, SIGTERM})
        std::signal(signal, onWindowsStopSignal);
    return stopRequested;
#else
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    return stopRequested;
#endif
}

ScopedAudioRendering::ScopedAudioRendering()
{
    renderingAudio.store(true);
}

ScopedAudioRendering::~ScopedAudioRendering()
{
    renderingAudio.store(false);
}

RemovedOnImmediateExit::RemovedOnImmediateExit(const juce::File& temporaryFile)
{
    const std::string path = temporaryFile.getFullPathName().toStdString();
    hasTemporaryPath.store(false);
    if (path.size() >= sizeof(temporaryPath))
        return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    hasTemporaryPath.store(true);
}

RemovedOnImmediateExit::~RemovedOnImmediateExit()
{
    hasTemporaryPath.store(false);
}

} // namespace QBK::Render
