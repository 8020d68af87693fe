#include "TarvelEditor.h"
#include "TarvelProcessor.h"

namespace QBK
{

juce::AudioProcessorEditor* TarvelProcessor::createEditor()
{
    auto* editor = new TarvelEditor(*this);
    // Read on every creation, so a reopened window sees what another instance saved meanwhile.
    editor->settingsMenu().loadSettings();
    return editor;
}

} // namespace QBK
