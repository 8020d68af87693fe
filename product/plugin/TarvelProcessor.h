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
    // The plug-in runs TarvelDsp; tests hand in an engine of their own; none makes a parameter
    // model.
    explicit TarvelProcessor(std::unique_ptr<BaseDsp> engine);

    juce::AudioProcessorEditor* createEditor() override;

    // Choice lists shared by every instance in the process.
    static const juce::StringArray& choicesOf(const TarvelParameters::Parameter& parameter);
    static const juce::StringArray& onOff();
    static const juce::StringArray& lowFreqs();
    static const juce::StringArray& midFreqs();
    static const juce::StringArray& hiFreqs();

    // Builds a complete processor the way the plug-in entry does.
    static std::unique_ptr<TarvelProcessor> create();
    // The parameters, presets, state chunk and editor without an engine: for a format whose
    // audio runs apart from the editor (the LV2 UI, the CLAP).
    static std::unique_ptr<TarvelProcessor> createParameterModel();

private:
    void createParameters();
    void createPresets();
};

} // namespace QBK
