// The editor from the keyboard and through the accessibility layer, without a display: the order
// Tab follows, the keys each control takes, the focus mark and what a screen reader is told.
#include "EditorFixture.h"
#include "ImageComparison.h"

namespace
{

using juce::KeyPress;
using juce::ModifierKeys;

class Keyboard : public EditorTest::EditorFixture
{
protected:
    static bool press(juce::Component& control, int keyCode, int modifiers = 0)
    {
        return control.keyPressed(KeyPress(keyCode, ModifierKeys(modifiers), 0));
    }

    // Buttons act on a posted click, as they do for the mouse.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    // What getAccessibilityHandler() gives once the editor is in a window; without one (no
    // display here) it gives nothing, so the tests ask the control for it directly.
    static std::unique_ptr<juce::AccessibilityHandler> accessibility(juce::Component& control)
    {
        if (auto* knob = dynamic_cast<QBK::Knob*>(&control))
            return knob->createAccessibilityHandler();
        if (auto* toggle = dynamic_cast<QBK::Toggle*>(&control))
            return toggle->createAccessibilityHandler();
        return nullptr;
    }

    static juce::String valueText(juce::Component& control)
    {
        const auto handler = accessibility(control);
        if (handler == nullptr || handler->getValueInterface() == nullptr)
            return "<none>";
        return handler->getValueInterface()->getCurrentValueAsString();
    }

    static bool isChecked(juce::Component& control)
    {
        return accessibility(control)->getCurrentState().isChecked();
    }

    std::vector<juce::Component*> panelInOrder() const
    {
        std::vector<juce::Component*> panel{editor->toggles()[0]};
        for (int k = 0; k < 6; ++k)
            panel.push_back(editor->knobs()[k]);
        panel.push_back(&editor->powerSwitch());
        panel.push_back(&editor->outputKnob());
        return panel;
    }
};

TEST_F(Keyboard, TabGoesThroughThePanelLeftToRightThenTheBottomBar)
{
    auto expected = panelInOrder();
    expected.push_back(&part<juce::ComboBox>(QBK::PresetManager::boxID));
    expected.push_back(&part<juce::Button>(QBK::EditorParts::menuButton));

    const auto traverser = editor->createKeyboardFocusTraverser();
    ASSERT_NE(traverser, nullptr);
    EXPECT_EQ(traverser->getAllComponents(editor.get()), expected);
    EXPECT_EQ(traverser->getDefaultComponent(editor.get()), expected.front());
    for (size_t i = 0; i + 1 < expected.size(); ++i)
    {
        EXPECT_EQ(traverser->getNextComponent(expected[i]), expected[i + 1]) << i;
        EXPECT_EQ(traverser->getPreviousComponent(expected[i + 1]), expected[i]) << i;
    }
}

TEST_F(Keyboard, EveryControlHasATitleAndAValueText)
{
    // A knob reads as its parameter's own text ("500 CPS", "0.0 dB"), a switch as On or Off.
    const std::vector<std::pair<juce::String, juce::String>> expected{
        {"Equaliser in", "On"},    {"Low frequency", "LowFreq"},
        {"Low boost", "LowBoost"}, {"Mid frequency", "MidFreq"},
        {"Mid cut", "MidCut"},     {"High frequency", "HiFreq"},
        {"High boost", "HiBoost"}, {"Power", "On"},
        {"Output level", "Pow"}};
    const auto panel = panelInOrder();
    ASSERT_EQ(panel.size(), expected.size());
    for (size_t i = 0; i < panel.size(); ++i)
    {
        const auto handler = accessibility(*panel[i]);
        ASSERT_NE(handler, nullptr) << i;
        EXPECT_EQ(handler->getTitle(), expected[i].first) << i;
        const auto& [title, source] = expected[i];
        const auto text = source == "On" ? source : parameter(source).getCurrentValueAsText();
        EXPECT_EQ(valueText(*panel[i]), text) << title;
    }
    EXPECT_EQ(valueText(knob("LowFreq")), "500 CPS");

    // A screen reader can set a knob by its text, as one change.
    accessibility(knob("HiBoost"))->getValueInterface()->setValueAsString("7");
    EXPECT_FLOAT_EQ(parameter("HiBoost").getValue(), 0.7f);
    EXPECT_EQ(part<juce::ComboBox>(QBK::PresetManager::boxID).getTitle(), "Preset");
    EXPECT_EQ(part<juce::Button>(QBK::EditorParts::menuButton).getTitle(), "Settings");
}

TEST_F(Keyboard, ArrowsStepTheAmountKnobsAndShiftStepsFinely)
{
    auto& lowBoost = knob("LowBoost");
    struct Step
    {
        int key;
        int modifiers;
        double expected;
    };
    const Step steps[] = {
        {KeyPress::upKey, 0, 0.01},
        {KeyPress::rightKey, 0, 0.02},
        {KeyPress::upKey, ModifierKeys::shiftModifier, 0.021},
        {KeyPress::downKey, 0, 0.011},
        {KeyPress::leftKey, ModifierKeys::shiftModifier, 0.010},
        {KeyPress::endKey, 0, 1.0},
        {KeyPress::upKey, 0, 1.0},
        {KeyPress::homeKey, 0, 0.0},
        {KeyPress::downKey, 0, 0.0},
    };
    for (const auto& step : steps)
    {
        EXPECT_TRUE(press(lowBoost, step.key, step.modifiers));
        EXPECT_NEAR(parameter("LowBoost").getValue(), step.expected, 1e-6) << step.key;
    }
    parameter("LowBoost").setValueNotifyingHost(0.5f);
    EXPECT_EQ(valueText(lowBoost), parameter("LowBoost").getCurrentValueAsText());

    // Keys with Ctrl or Alt, and keys the knob has no use for, are left to the host.
    EXPECT_FALSE(press(lowBoost, KeyPress::upKey, ModifierKeys::ctrlModifier));
    EXPECT_FALSE(press(lowBoost, KeyPress::upKey, ModifierKeys::altModifier));
    EXPECT_FALSE(press(lowBoost, KeyPress::spaceKey));
    EXPECT_FALSE(press(lowBoost, 'a'));
    EXPECT_FLOAT_EQ(parameter("LowBoost").getValue(), 0.5f);
}

TEST_F(Keyboard, ArrowsMoveTheSelectorsOnePosition)
{
    auto& midFreq = knob("MidFreq");
    EXPECT_EQ(valueText(midFreq), "1500 CPS");
    press(midFreq, KeyPress::rightKey);
    EXPECT_EQ(valueText(midFreq), "2000 CPS");
    press(midFreq, KeyPress::downKey, ModifierKeys::shiftModifier);
    press(midFreq, KeyPress::downKey);
    EXPECT_EQ(valueText(midFreq), "1000 CPS");
    press(midFreq, KeyPress::homeKey);
    EXPECT_EQ(parameter("MidFreq").getValue(), 0.0f);
    press(midFreq, KeyPress::endKey);
    EXPECT_EQ(parameter("MidFreq").getValue(), 1.0f);
    EXPECT_EQ(valueText(midFreq), parameter("MidFreq").getCurrentValueAsText());
}

// Each key press is one change gesture for the host, so its automation records a single step.
TEST_F(Keyboard, EachKeyIsOneGesture)
{
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override {}
        void parameterGestureChanged(int, bool starting) override { (starting ? begun : ended)++; }
        int begun = 0, ended = 0;
    } gestures;
    parameter("HiBoost").addListener(&gestures);
    press(knob("HiBoost"), KeyPress::upKey);
    press(knob("HiBoost"), KeyPress::endKey);
    parameter("HiBoost").removeListener(&gestures);
    EXPECT_EQ(gestures.begun, 2);
    EXPECT_EQ(gestures.ended, 2);
}

TEST_F(Keyboard, SpaceAndReturnFlipTheSwitches)
{
    auto& eqIn = *editor->toggles()[0];
    EXPECT_TRUE(press(eqIn, KeyPress::spaceKey));
    settle();
    EXPECT_EQ(parameter("EQIn").getValue(), 0.0f);
    EXPECT_EQ(valueText(eqIn), "Off");
    EXPECT_FALSE(isChecked(eqIn));
    EXPECT_TRUE(press(eqIn, KeyPress::returnKey));
    settle();
    EXPECT_EQ(parameter("EQIn").getValue(), 1.0f);
    EXPECT_TRUE(isChecked(eqIn));

    // The power switch silences the output and gives the level back.
    auto& power = editor->powerSwitch();
    EXPECT_TRUE(isChecked(power));
    EXPECT_TRUE(press(power, KeyPress::spaceKey));
    settle();
    EXPECT_EQ(parameter("Pow").getValue(), 0.0f);
    EXPECT_EQ(valueText(power), "Off");
    EXPECT_FALSE(isChecked(power));
    EXPECT_TRUE(press(power, KeyPress::returnKey));
    settle();
    EXPECT_EQ(parameter("Pow").getValue(), 0.5f);
    EXPECT_EQ(valueText(power), "On");

    EXPECT_FALSE(press(power, KeyPress::spaceKey, ModifierKeys::ctrlModifier));
    EXPECT_FALSE(press(power, KeyPress::upKey));
}

// The ring shows when the focus came by Tab or the control took a key, never after a click.
TEST_F(Keyboard, FocusMarkShowsOnlyForTheKeyboard)
{
    auto& lowBoost = knob("LowBoost");
    const auto paintKnob = [&]
    { return lowBoost.createComponentSnapshot(lowBoost.getLocalBounds()); };
    const auto plain = paintKnob();

    lowBoost.focusGained(juce::Component::focusChangedByMouseClick);
    EXPECT_FALSE(lowBoost.showsFocusMark());
    EXPECT_EQ(EditorTest::countDifferentPixels(plain, paintKnob()), 0);

    lowBoost.focusGained(juce::Component::focusChangedByTabKey);
    ASSERT_TRUE(lowBoost.showsFocusMark());
    const auto marked = paintKnob();
    // A ring round the knob: its top and its sides change, the middle does not.
    EXPECT_GT(EditorTest::countDifferentPixels(plain, marked), 300);
    EXPECT_NE(marked.getPixelAt(55, 3), plain.getPixelAt(55, 3));
    EXPECT_EQ(marked.getPixelAt(55, 55), plain.getPixelAt(55, 55));

    // Kept beside the test binary, for looking at the mark on the face.
    const auto keepFace = [&](const juce::String& name)
    {
        const auto face = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(name);
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(face, stream);
    };
    keepFace("editor-focus-knob.png");
    lowBoost.focusLost(juce::Component::focusChangedByTabKey);
    EXPECT_FALSE(lowBoost.showsFocusMark());

    // A selector's mark hugs the knob, clear of the position legends at the area's edge.
    auto& midFreq = knob("MidFreq");
    const auto plainSelector = midFreq.createComponentSnapshot(midFreq.getLocalBounds());
    midFreq.focusGained(juce::Component::focusChangedByTabKey);
    const auto markedSelector = midFreq.createComponentSnapshot(midFreq.getLocalBounds());
    EXPECT_GT(EditorTest::countDifferentPixels(plainSelector, markedSelector), 100);
    EXPECT_EQ(markedSelector.getPixelAt(55, 3), plainSelector.getPixelAt(55, 3));
    keepFace("editor-focus-selector.png");
    midFreq.focusLost(juce::Component::focusChangedByTabKey);

    auto& eqIn = *editor->toggles()[0];
    eqIn.focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_TRUE(eqIn.showsFocusMark());
    keepFace("editor-focus-switch.png");
}

} // namespace
