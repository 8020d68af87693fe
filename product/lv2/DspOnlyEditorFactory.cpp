#include "TarvelProcessor.h"

// The LV2 module carries no editor: its face is a separate UI that talks to it through the ports.
juce::AudioProcessorEditor* QBK::TarvelProcessor::createEditor()
{
    return nullptr;
}
