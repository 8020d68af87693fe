#include "PresetManager.h"

#include "BaseProcessor.h"

namespace QBK
{

PresetManager::PresetManager(BaseProcessor& processor, juce::LookAndFeel& look)
    : baseProcessor(processor)
{
    presetBox.setComponentID(boxID);
    presetBox.setLookAndFeel(&look);
    presetBox.setTitle("Preset");
    presetBox.setTextWhenNothingSelected("No preset Selected");
    // Item identifiers start at 1: the combo box keeps 0 for "nothing selected".
    for (auto i = 0; i < baseProcessor.factoryPresetCount(); ++i)
    {
        const auto& preset = baseProcessor.factoryPreset(i);
        presetBox.addItem(preset.name, preset.index + 1);
    }

    presetBox.onChange = [this]
    {
        const auto selected = presetBox.getSelectedItemIndex();
        if (selected >= 0)
            applyPick(selected);
    };
    addAndMakeVisible(presetBox);
}

PresetManager::~PresetManager()
{
    presetBox.setLookAndFeel(nullptr);
}

void PresetManager::applyPick(int index)
{
    // The processor holds back the first program change that comes before any audio, because
    // hosts send one while they restore a project. A pick in the editor is the user's own and
    // always applies; the hold stays in place for the host's next call.
    baseProcessor.selectPresetAsUser(index);
}

void PresetManager::resized()
{
    presetBox.setBounds(getLocalBounds());
}

} // namespace QBK
