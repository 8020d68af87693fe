#include "PresetManager.h"

#include "BaseProcessor.h"

namespace QBK
{

PresetManager::PresetManager(BaseProcessor& processor) : baseProcessor(processor)
{
    presetBox.setTextWhenNothingSelected("No preset Selected");
    // Item identifiers start at 1: the combo box keeps 0 for "nothing selected".
    for (auto i = 0; i < baseProcessor.numPresets; ++i)
        presetBox.addItem(baseProcessor.presets[i].name, baseProcessor.presets[i].index + 1);

    presetBox.onChange = [this]
    {
        const auto selected = presetBox.getSelectedItemIndex();
        if (selected >= 0)
            baseProcessor.setCurrentProgram(selected);
    };
    addAndMakeVisible(presetBox);
}

PresetManager::~PresetManager() = default;

void PresetManager::resized()
{
    presetBox.setBounds(getLocalBounds());
}

} // namespace QBK
