#pragma once

#include "ProductIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// What the settings menu needs from the editor it serves, and nothing more: the knobs its
// preferences apply to, the product it speaks for, the texts of its information box and its
// preset export, the About page, and a component to hang a message box on. BaseEditor is one;
// the menu never sees the rest of it.
class MenuHost
{
public:
    virtual ~MenuHost() = default;

    // The knobs the knob mode and sensitivity apply to.
    virtual juce::Array<juce::Slider*> menuKnobs() const = 0;
    virtual const ProductIdentity& productIdentity() const = 0;
    // The information box's text (PluginInfo.h) and the preset export's (PresetExport.h).
    virtual juce::String pluginInfoText() const = 0;
    virtual juce::String presetExportText() const = 0;
    virtual void showAbout() = 0;
    virtual juce::Component* messageParent() = 0;
};

} // namespace QBK
