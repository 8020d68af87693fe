#include "HostDrivenMessageLoop.h"

namespace juce
{
// JUCE's Linux message queue (juce_linux_Messaging.cpp): runs one pending message, timer or
// file-descriptor callback (the X11 connection's among them). Not in JUCE's headers; its own
// plug-in wrappers declare it the same way.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace QBK
{

namespace
{
constexpr int maximumMessagesPerIdle = 1000;
} // namespace

HostDrivenMessageLoop::HostDrivenMessageLoop()
{
    claimCurrentThread();
}

void HostDrivenMessageLoop::claimCurrentThread()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void HostDrivenMessageLoop::dispatchPending()
{
    claimCurrentThread();
    for (int dispatched = 0; dispatched < maximumMessagesPerIdle; ++dispatched)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            return;
}

} // namespace QBK
