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
    // The component ID of its list, by which tests find it.
    static constexpr const char* boxID = "presetBox";

    // The list is drawn with `look`, which must outlive the selector.
    PresetManager(BaseProcessor& processor, juce::LookAndFeel& look);
    ~PresetManager() override;

    void resized() override;

private:
    void applyPick(int index);

    BaseProcessor& baseProcessor;
    juce::ComboBox presetBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetManager)
};

} // namespace QBK
