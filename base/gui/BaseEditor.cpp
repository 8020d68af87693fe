#include "BaseEditor.h"

#include "BaseProcessor.h"
#include "EmbeddedResources.h"
#include "WebAddresses.h"

namespace QBK
{

namespace
{
constexpr int bottomBarFocusOrder = 1000;
} // namespace

BaseEditor::BaseEditor(BaseProcessor& processor, const EditorPictures& pictures)
    : juce::AudioProcessorEditor(processor), baseProcessor(processor), presetManager(processor),
      aboutOverlay(pictures.about)
{
    setOpaque(true);

    // The picture is drawn at twice the window's resolution and fixes the window's size.
    const auto& picture = pictures.panel;
    editorWidth = picture.getWidth() / 2;
    editorHeight = picture.getHeight() / 2 + bottomBarHeight;
    setBounds(0, 0, editorWidth, editorHeight);

    addAndMakeVisible(backgroundImage);
    backgroundImage.addMouseListener(this, false);
    backgroundImage.setImage(picture);

    addBottomBar();
    addAboutOverlay();

    // Tab and Shift-Tab go round the editor's own controls and stay inside the window.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
}

BaseEditor::~BaseEditor()
{
    presetManager.presetBox.setLookAndFeel(nullptr);
}

void BaseEditor::addBottomBar()
{
    bannerButton.setFilmstrip(EmbeddedResources::commonImage("banner_png"), 2);
    bannerButton.onClick = [this] { menu.openWebPage(juce::URL(WebAddresses::makerWebSite)); };
    addAndMakeVisible(bannerButton);

    menuButton.setFilmstrip(EmbeddedResources::commonImage("settings_png"), 2);
    menuButton.onClick = [this] { menu.show(); };
    addAndMakeVisible(menuButton);

    // Presets are also the host's programs; the selector offers them without the host's menus.
    presetManager.presetBox.setLookAndFeel(&bottomBarLook);
    addAndMakeVisible(presetManager);

    // The maker's banner only links to the web site, and the About page is also in the settings
    // menu: the keyboard skips both.
    bannerButton.setWantsKeyboardFocus(false);
    aboutButton.setWantsKeyboardFocus(false);
    presetManager.presetBox.setTitle("Preset");
    menuButton.setTitle("Settings");
    // Ordered after any panel control, however many the product adds.
    presetManager.setExplicitFocusOrder(bottomBarFocusOrder);
    menuButton.setExplicitFocusOrder(bottomBarFocusOrder + 1);
}

void BaseEditor::addToKeyboardOrder(juce::Component& control, const juce::String& title)
{
    control.setExplicitFocusOrder(++numKeyboardControls);
    control.setTitle(title);
}

void BaseEditor::addAboutOverlay()
{
    aboutButton.setBounds(115, 105, 75, 75);
    aboutButton.onClick = [this] { aboutOverlay.toFront(true); };
    addAndMakeVisible(aboutButton);

    // Behind the opaque picture the overlay is hidden until the About hotspot brings it forward.
    addAndMakeVisible(aboutOverlay);
    aboutOverlay.toBack();
}

void BaseEditor::addKnob(Knob* knob, int parameterIndex)
{
    addAndMakeVisible(knob);
    knobs.add(knob);
    const auto& parameterID = baseProcessor.paramIDs[parameterIndex];
    knob->setComponentID(parameterID);
    sliderAttachments.add(new juce::AudioProcessorValueTreeState::SliderAttachment(
        baseProcessor.valueTreeState, parameterID, *knob));
}

int BaseEditor::getControlParameterIndex(juce::Component& control)
{
    const auto id = control.getComponentID();
    if (id.isEmpty())
        return -1;
    if (auto* parameter = baseProcessor.valueTreeState.getParameter(id))
        return parameter->getParameterIndex();
    return -1;
}

void BaseEditor::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        menu.show();
}

void BaseEditor::parentHierarchyChanged()
{
    // A host's window keeps its keys: there the panel takes them once a control is clicked.
    if (baseProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        keyboardEntry.attachToWindow();
}

void BaseEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void BaseEditor::resized()
{
    // The window is not resizable: whatever a host asks for, the logical size stays the same.
    setBounds(0, 0, editorWidth, editorHeight);

    const auto pictureHeight = editorHeight - bottomBarHeight;
    backgroundImage.setBounds(0, 0, editorWidth, pictureHeight);
    bannerButton.setBounds(2, pictureHeight + 2, 171, 27);
    presetManager.setBounds(editorWidth - 500, editorHeight - 28, 120, 20);
    menuButton.setBounds(editorWidth - 46, editorHeight - 28, 23, 27);
    aboutOverlay.setBounds(0, 0, editorWidth, pictureHeight);
}

} // namespace QBK
