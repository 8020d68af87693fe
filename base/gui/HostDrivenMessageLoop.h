#pragma once

#include <juce_events/juce_events.h>

namespace QBK
{

// JUCE's message loop inside a plug-in format of our own on Linux (the LV2 UI, the CLAP). The
// host owns its main (UI) thread and calls the plug-in there; JUCE's GUI, its timers and its X11
// events run on that thread, and the host's periodic call (an LV2 UI's idle, a CLAP timer)
// dispatches what has piled up since the last one. Held through a juce::SharedResourcePointer, so
// JUCE starts with the first instance and stops after the last.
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

} // namespace QBK
