#pragma once

#include <atomic>

namespace juce
{
class File;
}

namespace QBK::Render
{

// Ctrl-C (SIGINT), SIGTERM and SIGHUP. While audio is being rendered, the first of them only
// asks the render loop to stop between blocks, so that it can finish cleanly; a second one, or
// any of them at another time (reading, measuring, writing a plot), ends the program at once
// with status 130, removing the temporary file named by the living RemovedOnImmediateExit.
const std::atomic<bool>& installStopRequestHandlers();

// Marks the stretch in which the render loop checks the stop request.
class ScopedAudioRendering
{
public:
    ScopedAudioRendering();
    ~ScopedAudioRendering();
    ScopedAudioRendering(const ScopedAudioRendering&) = delete;
    ScopedAudioRendering& operator=(const ScopedAudioRendering&) = delete;
};

// A temporary file that an immediate exit removes, for as long as this object lives.
class RemovedOnImmediateExit
{
public:
    explicit RemovedOnImmediateExit(const juce::File& temporaryFile);
    ~RemovedOnImmediateExit();
    RemovedOnImmediateExit(const RemovedOnImmediateExit&) = delete;
    RemovedOnImmediateExit& operator=(const RemovedOnImmediateExit&) = delete;
};

} // namespace QBK::Render
