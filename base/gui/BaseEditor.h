#pragma once

#include "About.h"
#include "BottomBarLookAndFeel.h"
#include "ImageButton.h"
#include "KeyboardEntry.h"
#include "Knob.h"
#include "Menu.h"
#include "MenuHost.h"
#include "PresetManager.h"
#include "Toggle.h"
#include "TransparentButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace QBK
{

class BaseProcessor;

// What the product hands the shared frame: its pictures, drawn at twice the window's resolution,
// and where on them the About page's hotspot and its version text sit (logical coordinates).
struct EditorFace
{
    juce::Image panel; // fixes the window's size: its half, plus the bottom bar
    juce::Image about;
    juce::Rectangle<int> aboutHotspot;   // on the panel
    juce::Point<int> versionTextTopLeft; // on the About page
};

// The component IDs of the frame's own parts, by which tests and tools find them.
namespace EditorParts
{
constexpr const char* picture = "picture";
constexpr const char* banner = "banner";
constexpr const char* presetSelector = "presetSelector";
constexpr const char* menuButton = "menuButton";
constexpr const char* aboutHotspot = "aboutHotspot";
constexpr const char* aboutPage = "aboutPage";
} // namespace EditorParts

// The window shared by the maker's editors: the product picture, a black bottom bar with the
// maker's banner, the preset selector and the menu button, the About overlay, the settings menu,
// and the lists of controls bound to the processor's parameters. Its logical size is fixed by the
// picture.
class BaseEditor : public juce::AudioProcessorEditor, private MenuHost
{
public:
    ~BaseEditor() override;

    // Shows the knob, takes ownership of it and binds it to the parameter at `parameterIndex`
    // (a product index). Without a parameter there the knob moves freely and binds nothing.
    void addKnob(Knob* knob, int parameterIndex);
    // The same for a switch.
    void addToggle(Toggle* toggle, int parameterIndex);

    // Puts a control next in the order Tab moves through, and gives it the name that assistive
    // technology reads. The bottom bar's controls come after all of the panel's.
    void addToKeyboardOrder(juce::Component& control, const juce::String& title);

    BaseProcessor& baseProcessor() const { return owner; }
    // The settings menu: the editor factory has it read the user's settings, a host-embedded
    // editor replaces its ways of starting other programs.
    Menu& settingsMenu() { return menu; }
    // The bound controls, in the order they were added.
    const juce::OwnedArray<Knob>& knobs() const { return knobControls; }
    const juce::OwnedArray<Toggle>& toggles() const { return toggleControls; }
    void showAbout() override;

    int getControlParameterIndex(juce::Component& control) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    // A right-button release over the picture or the empty bottom bar opens the settings menu.
    void mouseUp(const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;

protected:
    BaseEditor(BaseProcessor& processor, const EditorFace& face);

private:
    // What the settings menu sees of the editor (MenuHost).
    juce::Array<juce::Slider*> menuKnobs() const override;
    const ProductIdentity& productIdentity() const override;
    juce::String pluginInfoText() const override;
    juce::String presetExportText() const override;
    juce::Component* messageParent() override { return this; }

    void addBottomBar();
    void addAboutOverlay(juce::Rectangle<int> hotspot);

    static constexpr int bottomBarHeight = 29;
    BaseProcessor& owner;
    Menu menu;
    int editorWidth = 0;
    int editorHeight = 0;
    int numKeyboardControls = 0;
    juce::ImageComponent backgroundImage;
    ImageButton menuButton{juce::Image()};
    TransparentButton aboutButton;
    ImageButton bannerButton{juce::Image()};
    BottomBarLookAndFeel bottomBarLook;
    PresetManager presetManager;
    About aboutOverlay;
    // Each attachment list comes after the controls it binds, so attachments die first.
    juce::OwnedArray<Knob> knobControls;
    juce::OwnedArray<juce::SliderParameterAttachment> sliderAttachments;
    juce::OwnedArray<Toggle> toggleControls;
    juce::OwnedArray<juce::ButtonParameterAttachment> buttonAttachments;
    KeyboardEntry keyboardEntry{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaseEditor)
};

} // namespace QBK
