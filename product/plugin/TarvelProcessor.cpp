#include "TarvelProcessor.h"

#include "ParameterText.h"
#include "TarvelDsp.h"
#include "TarvelIdentity.h"
#include "TarvelPresets.h"

#include <array>

namespace QBK
{

TarvelProcessor::TarvelProcessor(std::unique_ptr<BaseDsp> engine)
    : BaseProcessor(TarvelIdentity::identity(), std::move(engine))
{
    createParameters();
    nameStateChunk("OK");
    createPresets();
}

namespace
{
juce::AudioParameterFloatAttributes levelAttributes()
{
    return juce::AudioParameterFloatAttributes()
        .withLabel({})
        .withCategory(juce::AudioProcessorParameter::genericParameter)
        .withAutomatable(true)
        .withMeta(false)
        .withStringFromValueFunction([](float value, int)
                                     { return ParameterText::levelToText(value); })
        .withValueFromStringFunction([](const juce::String& text)
                                     { return ParameterText::levelFromText(text); });
}
} // namespace

// One list per choice parameter, built on first use and shared by every instance.
const juce::StringArray& TarvelProcessor::choicesOf(const TarvelParameters::Parameter& parameter)
{
    static const auto lists = []
    {
        std::array<juce::StringArray, TarvelParameters::count> built;
        for (const auto& p : TarvelParameters::table)
            if (p.choices != nullptr)
                built[static_cast<size_t>(p.productIndex)] =
                    juce::StringArray(p.choices, p.numChoices);
        return built;
    }();
    return lists[static_cast<size_t>(parameter.productIndex)];
}

const juce::StringArray& TarvelProcessor::onOff()
{
    return choicesOf(TarvelParameters::parameter(TarvelParameters::EQIn));
}

const juce::StringArray& TarvelProcessor::lowFreqs()
{
    return choicesOf(TarvelParameters::parameter(TarvelParameters::LowFreq));
}

const juce::StringArray& TarvelProcessor::midFreqs()
{
    return choicesOf(TarvelParameters::parameter(TarvelParameters::MidFreq));
}

const juce::StringArray& TarvelProcessor::hiFreqs()
{
    return choicesOf(TarvelParameters::parameter(TarvelParameters::HiFreq));
}

// Creation order is the host order: "Pow" comes last although it is product index 0.
void TarvelProcessor::createParameters()
{
    using TarvelParameters::Kind;
    constexpr int versionHint = 1;
    for (int hostIndex = 0; hostIndex < TarvelParameters::count; ++hostIndex)
    {
        const auto& p = TarvelParameters::atHostIndex(hostIndex);
        switch (p.kind)
        {
        case Kind::Choice:
            createChoicesParameter(p.productIndex, p.id, choicesOf(p),
                                   static_cast<int>(p.defaultRaw), versionHint, false);
            break;
        case Kind::Amount:
            createFloatParameter(p.productIndex, p.id, TarvelParameters::amountDisplayMinimum,
                                 TarvelParameters::amountDisplayMaximum, p.defaultRaw, {},
                                 versionHint, false);
            break;
        case Kind::Level:
            createFloatParameterWith(p.productIndex, p.id, p.defaultRaw, levelAttributes(),
                                     versionHint);
            break;
        }
    }
}

void TarvelProcessor::createPresets()
{
    for (const auto& preset : TarvelPresets::factoryPresets)
        addPreset(preset.name, preset.values, TarvelParameters::count);
}

std::unique_ptr<TarvelProcessor> TarvelProcessor::create()
{
    return std::make_unique<TarvelProcessor>(std::make_unique<TarvelDsp>());
}

std::unique_ptr<TarvelProcessor> TarvelProcessor::createParameterModel()
{
    auto model = std::make_unique<TarvelProcessor>(nullptr);
    // A processor ignores the first program choice made before it ever played, because a host
    // restores its state right after that choice. A model never plays and no host program change
    // comes first: the user's first pick in the preset selector must count. The ignored call
    // clears the hold.
    model->setCurrentProgram(model->getCurrentProgram());
    return model;
}

} // namespace QBK

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return QBK::TarvelProcessor::create().release();
}
