#pragma once

#include <juce_events/juce_events.h>

namespace QBK::TarvelLv2
{

// JUCE's message loop inside an LV2 UI on Linux. The host owns the UI thread and calls the UI
// there (instantiate, port_event, idle, cleanup); JUCE's GUI, its timers and its X11 events run
// on that thread, and idle() dispatches what has piled up since the last call. Held through a
// juce::SharedResourcePointer, so JUCE starts with the first open UI and stops after the last.
class HostDrivenMessageLoop
{
public:
    HostDrivenMessageLoop();

    // Makes the calling (host's UI) thread JUCE's message thread; each host call starts with it,
    // since a host may move its UI work to another thread between two UIs.
    void claimCurrentThread();

    // Runs the messages, timers and window events that are pending, and returns when there are
    // none left (or after a bounded number, so a busy editor cannot stall the host's UI).
    void dispatchPending();

private:
    juce::ScopedJuceInitialiser_GUI juce;
};

} // namespace QBK::TarvelLv2
