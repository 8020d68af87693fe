#include "TarvelEditor.h"
#include "TarvelProcessor.h"

namespace QBK
{

juce::AudioProcessorEditor* TarvelProcessor::createEditor()
{
    return new TarvelEditor(*this);
}

} // namespace QBK
