#include "TarvelProcessor.h"

// Until the product's own face is built, the host shows the framework's generic editor.
juce::AudioProcessorEditor* QBK::TarvelProcessor::createEditor()
{
    return BaseProcessor::createEditor();
}
