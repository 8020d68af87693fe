#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

class BaseProcessor;

// A drop-down list of the factory presets; picking one applies it as the host's program would.
// It never selects an item by itself, so it does not follow program changes made elsewhere.
class PresetManager : public juce::Component
{
public:
    explicit PresetManager(BaseProcessor& processor);
    ~PresetManager() override;

    void resized() override;

    BaseProcessor& baseProcessor;
    juce::ComboBox presetBox;

private:
    void applyPick(int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetManager)
};

} // namespace QBK
