// libFuzzer calls this once before the first input. Parameter states start timers, which need
// JUCE's message manager; the process thread becomes the message thread.
#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    return 0;
}
