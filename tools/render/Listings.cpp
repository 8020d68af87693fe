/*
 * Builds the text of the two listing options from a processor: presets by index and name, and each
 * ranged parameter with its kind, default text and accepted entry, in space-padded columns.
 */
#include "Listings.h"

#include "ParameterEntry.h"
#include "TarvelProcessor.h"

namespace QBK::Render
{

namespace
{
const char* kindName(ParameterEntry::Kind kind)
{
    switch (kind)
    {
    case ParameterEntry::Kind::Choice:
        return "choice";
    case ParameterEntry::Kind::Level:
        return "level";
    case ParameterEntry::Kind::Amount:
        // Amount breaks out to the return below, so any value outside the listed enumerators also
        // reads as "amount".
        break;
    }
    return "amount";
}
} // namespace

std::string presetListing(TarvelProcessor& processor)
{
    juce::String text;
    for (int i = 0; i < processor.factoryPresetCount(); ++i)
        text << juce::String(i).paddedLeft(' ', 2) << "  " << processor.factoryPreset(i).name
             << "\n";
    return text.toStdString();
}

std::string parameterListing(TarvelProcessor& processor)
{
    juce::String text;
    text << "ID        KIND    DEFAULT    ACCEPTS\n";
    // Parameters that are not RangedAudioParameter are skipped, because kindOf, getDefaultValue
    // and acceptedText need the ranged type.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            const auto kind = ParameterEntry::kindOf(*ranged);
            text << ranged->getParameterID().paddedRight(' ', 10)
                 << juce::String(kindName(kind)).paddedRight(' ', 8)
                 << ranged->getText(ranged->getDefaultValue(), 0).paddedRight(' ', 11)
                 << ParameterEntry::acceptedText(*ranged) << "\n";
        }
    text << "\nExample: --set \"LowFreq=700 CPS\" --set LowBoost=5.5 --set Pow=-3.0\n";
    return text.toStdString();
}

} // namespace QBK::Render
