#pragma once

#include "BaseProcessor.h"

namespace QBK
{

// Tarvel's processor: its eight parameters, its factory presets and its editor.
class TarvelProcessor : public BaseProcessor
{
public:
    enum ParameterIndex
    {
        PowIndex = 0,
        EQInIndex = 1,
        LowFreqIndex = 2,
        LowBoostIndex = 3,
        MidFreqIndex = 4,
        MidCutIndex = 5,
        HiFreqIndex = 6,
        HiBoostIndex = 7
    };

    TarvelProcessor() = default;
    ~TarvelProcessor() override;

    void createParameters() override;
    void createPresets() override;
    juce::AudioProcessorEditor* createEditor() override;

    // Choice lists shared by every instance in the process.
    static const juce::StringArray& onOff();
    static const juce::StringArray& lowFreqs();
    static const juce::StringArray& midFreqs();
    static const juce::StringArray& hiFreqs();

    // Builds a complete processor the way the plug-in entry does.
    static std::unique_ptr<TarvelProcessor> create();
};

} // namespace QBK
