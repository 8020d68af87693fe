#pragma once

#include "About.h"
#include "BottomBarLookAndFeel.h"
#include "ImageButton.h"
#include "KeyboardEntry.h"
#include "Knob.h"
#include "Menu.h"
#include "PresetManager.h"
#include "Toggle.h"
#include "TransparentButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace QBK
{

class BaseProcessor;

// The product's own pictures on the shared frame, drawn at twice the window's resolution.
struct EditorPictures
{
    juce::Image panel; // fixes the window's size: its half, plus the bottom bar
    juce::Image about;
};

// The window shared by the maker's editors: the product picture, a black bottom bar with the
// maker's banner, the preset selector and the menu button, the About overlay, the settings menu,
// and the lists of controls bound to the processor's parameters. Its logical size is fixed by the
// picture.
class BaseEditor : public juce::AudioProcessorEditor
{
public:
    BaseEditor(BaseProcessor& processor, const EditorPictures& pictures);
    ~BaseEditor() override;

    // Shows the knob, takes ownership of it and binds it to the parameter at `parameterIndex`
    // (a product index into the processor's parameter IDs).
    void addKnob(Knob* knob, int parameterIndex);

    // Puts a control next in the order Tab moves through, and gives it the name that assistive
    // technology reads. The bottom bar's controls come after all of the panel's.
    void addToKeyboardOrder(juce::Component& control, const juce::String& title);

    int getControlParameterIndex(juce::Component& control) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    // A right-button release over the picture or the empty bottom bar opens the settings menu.
    void mouseUp(const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;

    BaseProcessor& baseProcessor;
    const int bottomBarHeight = 29;
    Menu menu{*this};
    int editorWidth = 0;
    int editorHeight = 0;
    juce::ImageComponent backgroundImage;
    ImageButton menuButton{juce::Image()};
    TransparentButton aboutButton;
    ImageButton bannerButton{juce::Image()};
    BottomBarLookAndFeel bottomBarLook;
    PresetManager presetManager;
    About aboutOverlay;
    // Each attachment list comes after the controls it binds, so attachments die first.
    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<Toggle> toggles;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    KeyboardEntry keyboardEntry{*this};

private:
    void addBottomBar();
    int numKeyboardControls = 0;
    void addAboutOverlay();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaseEditor)
};

} // namespace QBK
