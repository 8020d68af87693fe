#include "BaseEditor.h"

#include "BaseProcessor.h"
#include "EmbeddedResources.h"
#include "PluginInfo.h"
#include "PresetExport.h"

namespace QBK
{

namespace
{
constexpr int bottomBarFocusOrder = 1000;
} // namespace

BaseEditor::BaseEditor(BaseProcessor& processor, const EditorFace& face)
    : juce::AudioProcessorEditor(processor), owner(processor), menu(*this, processor.identity()),
      presetManager(processor, bottomBarLook),
      aboutOverlay(face.about, About::versionText(processor.identity()), face.versionTextTopLeft)
{
    setOpaque(true);

    // The picture is drawn at twice the window's resolution and fixes the window's size.
    const auto& picture = face.panel;
    editorWidth = picture.getWidth() / 2;
    editorHeight = picture.getHeight() / 2 + bottomBarHeight;
    setBounds(0, 0, editorWidth, editorHeight);

    backgroundImage.setComponentID(EditorParts::picture);
    addAndMakeVisible(backgroundImage);
    backgroundImage.addMouseListener(this, false);
    backgroundImage.setImage(picture);

    addBottomBar();
    addAboutOverlay(face.aboutHotspot);

    // Tab and Shift-Tab go round the editor's own controls and stay inside the window.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
}

BaseEditor::~BaseEditor() = default;

void BaseEditor::addBottomBar()
{
    bannerButton.setFilmstrip(EmbeddedResources::commonImage("banner_png"), 2);
    bannerButton.onClick = [this] { menu.openWebPage(juce::URL(owner.identity().makerWebSite)); };
    bannerButton.setComponentID(EditorParts::banner);
    addAndMakeVisible(bannerButton);

    menuButton.setFilmstrip(EmbeddedResources::commonImage("settings_png"), 2);
    menuButton.onClick = [this] { menu.show(); };
    menuButton.setComponentID(EditorParts::menuButton);
    addAndMakeVisible(menuButton);

    // Presets are also the host's programs; the selector offers them without the host's menus.
    presetManager.setComponentID(EditorParts::presetSelector);
    addAndMakeVisible(presetManager);

    // The maker's banner only links to the web site, and the About page is also in the settings
    // menu: the keyboard skips both.
    bannerButton.setWantsKeyboardFocus(false);
    aboutButton.setWantsKeyboardFocus(false);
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

void BaseEditor::addAboutOverlay(juce::Rectangle<int> hotspot)
{
    aboutButton.setBounds(hotspot);
    aboutButton.onClick = [this] { showAbout(); };
    aboutButton.setComponentID(EditorParts::aboutHotspot);
    addAndMakeVisible(aboutButton);

    // Behind the opaque picture the overlay is hidden until the About hotspot brings it forward.
    aboutOverlay.setComponentID(EditorParts::aboutPage);
    addAndMakeVisible(aboutOverlay);
    aboutOverlay.toBack();
}

juce::Array<juce::Slider*> BaseEditor::menuKnobs() const
{
    juce::Array<juce::Slider*> sliders;
    for (auto* knob : knobControls)
        sliders.add(knob);
    return sliders;
}

const ProductIdentity& BaseEditor::productIdentity() const
{
    return owner.identity();
}

juce::String BaseEditor::pluginInfoText() const
{
    return composePluginInfo(owner);
}

juce::String BaseEditor::presetExportText() const
{
    return composePresetExport(owner, knobControls, toggleControls);
}

void BaseEditor::showAbout()
{
    aboutOverlay.toFront(true);
}

void BaseEditor::addKnob(Knob* knob, int parameterIndex)
{
    addAndMakeVisible(knob);
    knobControls.add(knob);
    if (auto* parameter = owner.parameterAt(parameterIndex))
    {
        knob->setComponentID(parameter->getParameterID());
        sliderAttachments.add(new juce::SliderParameterAttachment(*parameter, *knob, nullptr));
    }
}

void BaseEditor::addToggle(Toggle* toggle, int parameterIndex)
{
    addAndMakeVisible(toggle);
    toggleControls.add(toggle);
    if (auto* parameter = owner.parameterAt(parameterIndex))
    {
        toggle->setComponentID(parameter->getParameterID());
        buttonAttachments.add(new juce::ButtonParameterAttachment(*parameter, *toggle, nullptr));
    }
}

int BaseEditor::getControlParameterIndex(juce::Component& control)
{
    const auto id = control.getComponentID();
    if (id.isEmpty())
        return -1;
    if (auto* parameter = owner.findParameter(id))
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
    if (owner.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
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
