// libFuzzer calls this once before the first input. Parameter states start timers, which need
// JUCE's message manager; the process thread becomes the message thread. JUCE stays up until the
// process ends: shutting it down from a static destructor would run after some of JUCE's own
// statics are gone.
#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const auto* const juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(juce);
    return 0;
}
