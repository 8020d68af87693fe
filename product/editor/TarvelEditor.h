#pragma once

#include "BaseEditor.h"

namespace QBK
{

class TarvelProcessor;

// Tarvel's face on the maker's frame: the equaliser in/out switch, a frequency selector and an
// amount knob for each of the three sections, the output level knob, and a power switch that
// sets the output level to zero and later gives back the level it replaced.
class TarvelEditor : public BaseEditor
{
public:
    explicit TarvelEditor(TarvelProcessor& processor);
    ~TarvelEditor() override;

    Toggle& powerSwitch() const { return *powerToggle; }
    Knob& outputKnob() const { return *powerKnob; }
    // The level the power switch gives back when it is switched on again.
    float levelToRestore() const { return lastPowerValue; }

private:
    void addInOutSwitch();
    void addKnobs();
    void addPowerSwitch();
    void setKeyboardOrder();
    void powerSwitchClicked();
    void outputLevelChanged(float level);
    void outputKnobReleased();

    float lastPowerValue = 0.5f;
    std::unique_ptr<Toggle> powerToggle;
    Knob* powerKnob = nullptr;
    std::unique_ptr<juce::ParameterAttachment> powerAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvelEditor)
};

} // namespace QBK
