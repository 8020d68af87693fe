#include "TarvelEditor.h"

#include "BaseProcessor.h"
#include "TarvelLayout.h"
#include "TarvelPictures.h"
#include "TarvelProcessor.h"

#include <cfloat>
#include <cmath>

namespace QBK
{

namespace
{
constexpr float restoredLevelAfterZero = 0.5f;
constexpr int versionLabelRightInset = 140;
constexpr int versionLabelY = 15;

EditorFace tarvelFace()
{
    using namespace TarvelLayout;
    return {TarvelPictures::named("Background_png"),
            TarvelPictures::named("About_png"),
            {aboutHotspotX, aboutHotspotY, aboutHotspotSize, aboutHotspotSize},
            {pictureWidth - versionLabelRightInset, versionLabelY}};
}
} // namespace

TarvelEditor::TarvelEditor(TarvelProcessor& processor) : BaseEditor(processor, tarvelFace())
{
    addInOutSwitch();
    addKnobs();
    addPowerSwitch();
    setKeyboardOrder();
}

TarvelEditor::~TarvelEditor()
{
    powerAttachment.reset();
    powerToggle.reset();
}

void TarvelEditor::addInOutSwitch()
{
    const auto& place = TarvelLayout::inOutSwitch;
    addToggle(new Toggle(TarvelPictures::named(place.resourceName),
                         {place.x, place.y, Toggle::size, Toggle::size}),
              TarvelParameters::EQIn);
}

void TarvelEditor::addKnobs()
{
    for (const auto& place : TarvelLayout::knobs)
    {
        auto* knob = new Knob(TarvelPictures::named(place.resourceName), place.numFrames,
                              {place.centreX, place.centreY, place.size, place.size});
        if (&place == &TarvelLayout::outputKnob)
        {
            knob->onDragEnd = [this] { outputKnobReleased(); };
            powerKnob = knob;
        }
        addKnob(knob, place.parameterIndex);
    }
}

// Left to right along the panel; in the output column the power lamp sits above the level knob.
void TarvelEditor::setKeyboardOrder()
{
    addToKeyboardOrder(*toggles()[0], TarvelLayout::inOutSwitch.title);
    for (int k = 0; k + 1 < TarvelLayout::numKnobs; ++k)
        addToKeyboardOrder(*knobs()[k], TarvelLayout::knobs[k].title);
    addToKeyboardOrder(*powerToggle, TarvelLayout::powerSwitch.title);
    addToKeyboardOrder(*powerKnob, TarvelLayout::outputKnob.title);
}

void TarvelEditor::addPowerSwitch()
{
    lastPowerValue = restoredLevelAfterZero;

    const auto& place = TarvelLayout::powerSwitch;
    powerToggle = std::make_unique<Toggle>(TarvelPictures::named(place.resourceName),
                                           juce::Rectangle<int>{place.x, place.y, 0, 0});
    addAndMakeVisible(*powerToggle);
    // The switch is "on" (its top position) while the output is silenced.
    powerToggle->setTopPositionMeansOn(false);
    powerToggle->onClick = [this] { powerSwitchClicked(); };

    if (auto* level = baseProcessor().parameterAt(TarvelParameters::Pow))
    {
        powerAttachment = std::make_unique<juce::ParameterAttachment>(
            *level, [this](float value) { outputLevelChanged(value); }, nullptr);
        // Show the real state at once: a switch that reads "on" while the unit is silent
        // would make the first two clicks do nothing audible.
        powerAttachment->sendInitialUpdate();
    }
}

// The switch has already flipped when this runs. "On" means the output is switched off.
void TarvelEditor::powerSwitchClicked()
{
    if (powerAttachment == nullptr)
        return;

    if (powerToggle->getToggleState())
    {
        lastPowerValue = baseProcessor().parameterAt(TarvelParameters::Pow)->getValue();
        powerAttachment->setValueAsCompleteGesture(0.0f);
    }
    else
        powerAttachment->setValueAsCompleteGesture(lastPowerValue);
}

void TarvelEditor::outputLevelChanged(float level)
{
    powerToggle->setToggleState(std::abs(level) <= FLT_MIN, juce::dontSendNotification);
}

void TarvelEditor::outputKnobReleased()
{
    // Turned all the way down by hand: the switch should later bring back a usable level, not 0.
    if (std::abs(powerKnob->getValue()) <= DBL_MIN)
        lastPowerValue = restoredLevelAfterZero;
}

} // namespace QBK
