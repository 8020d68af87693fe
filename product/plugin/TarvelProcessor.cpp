#include "TarvelProcessor.h"

#include "ParameterText.h"
#include "TarvelDsp.h"

namespace QBK
{

TarvelProcessor::~TarvelProcessor()
{
    dsp.reset();
}

const juce::StringArray& TarvelProcessor::onOff()
{
    static const juce::StringArray list{"Off", "On"};
    return list;
}

const juce::StringArray& TarvelProcessor::lowFreqs()
{
    static const juce::StringArray list{"200 CPS", "300 CPS", "500 CPS", "700 CPS", "1000 CPS"};
    return list;
}

const juce::StringArray& TarvelProcessor::midFreqs()
{
    static const juce::StringArray list{"200 CPS",  "300 CPS",  "500 CPS",  "700 CPS",
                                        "1000 CPS", "1500 CPS", "2000 CPS", "3000 CPS",
                                        "4000 CPS", "5000 CPS", "7000 CPS"};
    return list;
}

const juce::StringArray& TarvelProcessor::hiFreqs()
{
    static const juce::StringArray list{"1.5 KCS", "2 KCS", "3 KCS", "4 KCS", "5 KCS"};
    return list;
}

// Creation order is the host order: "Pow" comes last although it is product index 0.
void TarvelProcessor::createParameters()
{
    createChoicesParameter(EQInIndex, "EQIn", onOff(), 1, 1, false);
    createChoicesParameter(LowFreqIndex, "LowFreq", lowFreqs(), 2, 1, false);
    createFloatParameter(LowBoostIndex, "LowBoost", 0.0f, 10.0f, 0.0f, {}, 1, false);
    createChoicesParameter(MidFreqIndex, "MidFreq", midFreqs(), 5, 1, false);
    createFloatParameter(MidCutIndex, "MidCut", 0.0f, 10.0f, 0.0f, {}, 1, false);
    createChoicesParameter(HiFreqIndex, "HiFreq", hiFreqs(), 2, 1, false);
    createFloatParameter(HiBoostIndex, "HiBoost", 0.0f, 10.0f, 0.0f, {}, 1, false);

    const auto levelAttributes =
        juce::AudioParameterFloatAttributes()
            .withLabel({})
            .withCategory(juce::AudioProcessorParameter::genericParameter)
            .withAutomatable(true)
            .withMeta(false)
            .withStringFromValueFunction([](float value, int)
                                         { return ParameterText::levelToText(value); })
            .withValueFromStringFunction([](const juce::String& text)
                                         { return ParameterText::levelFromText(text); });
    createFloatParameter_(PowIndex, "Pow", 0.5f, levelAttributes, 1);
}

void TarvelProcessor::createPresets()
{
    //                       Pow   EQIn  LowF  LowB   MidF  MidC   HiF    HiB
    addPreset("Default", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f});
    addPreset("Round", {0.5f, 1.0f, 0.0f, 0.3f, 0.5f, 0.0f, 0.5f, 0.0f});
    addPreset("DeEsser", {0.5f, 1.0f, 0.0f, 0.0f, 0.7f, 0.42f, 0.5f, 0.0f});
    addPreset("LoEndShaper", {0.5f, 1.0f, 0.0f, 0.55f, 0.1f, 0.4f, 0.5f, 0.0f});
    addPreset("Master", {0.5f, 1.0f, 0.0f, 0.1f, 0.4f, 0.16f, 0.75f, 0.27f});
    addPreset("Sizzle", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 1.0f, 0.7f});
    addPreset("Clang", {0.5f, 1.0f, 1.0f, 0.62f, 0.5f, 0.0f, 0.5f, 0.0f});
    addPreset("Tweeter", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.75f, 0.64f});
    addPreset("BrokenTweeter", {0.5f, 1.0f, 0.5f, 0.0f, 0.8f, 0.86f, 0.5f, 0.0f});
}

std::unique_ptr<TarvelProcessor> TarvelProcessor::create()
{
    auto processor = std::make_unique<TarvelProcessor>();
    processor->dsp = std::make_unique<TarvelDsp>(processor.get());
    processor->createParameters();
    processor->valueTreeState.state = juce::ValueTree("OK");
    processor->createPresets();
    return processor;
}

} // namespace QBK

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return QBK::TarvelProcessor::create().release();
}
