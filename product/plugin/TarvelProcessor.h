#pragma once

#include "BaseProcessor.h"
#include "TarvelParameters.h"

namespace QBK
{

// Tarvel's processor: its eight parameters (TarvelParameters.h), its factory presets
// (TarvelPresets.h) and its editor.
class TarvelProcessor : public BaseProcessor
{
public:
    TarvelProcessor() = default;
    ~TarvelProcessor() override;

    void createParameters() override;
    void createPresets() override;
    juce::AudioProcessorEditor* createEditor() override;

    // Choice lists shared by every instance in the process.
    static const juce::StringArray& choicesOf(const TarvelParameters::Parameter& parameter);
    static const juce::StringArray& onOff();
    static const juce::StringArray& lowFreqs();
    static const juce::StringArray& midFreqs();
    static const juce::StringArray& hiFreqs();

    // Builds a complete processor the way the plug-in entry does.
    static std::unique_ptr<TarvelProcessor> create();
};

} // namespace QBK
