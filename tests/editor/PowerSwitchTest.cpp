#include "EditorFixture.h"

namespace
{

// Counts the change gestures the host would see on one parameter.
class GestureCounter : public juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter(juce::AudioProcessorParameter& p) : parameter(p)
    {
        parameter.addListener(this);
    }
    ~GestureCounter() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { begins += starting ? 1 : 0; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
};

class PowerSwitch : public EditorTest::EditorFixture
{
protected:
    float level() { return parameter("Pow").getValue(); }
    void setLevel(float value) { parameter("Pow").setValueNotifyingHost(value); }
    bool switchedOff() const { return editor->powerSwitch().getToggleState(); }
    void clickSwitch() { click(editor->powerSwitch()); }
};

TEST_F(PowerSwitch, SwitchesOffAndRestoresTheLevel)
{
    setLevel(0.7f);
    EXPECT_FALSE(switchedOff());

    GestureCounter gestures(parameter("Pow"));
    clickSwitch();
    EXPECT_EQ(level(), 0.0f);
    EXPECT_TRUE(switchedOff());

    clickSwitch();
    EXPECT_FLOAT_EQ(level(), 0.7f);
    EXPECT_FALSE(switchedOff());
    EXPECT_EQ(gestures.begins, 2);
}

TEST_F(PowerSwitch, KnobTurnedToZeroByHandRestoresHalfLevel)
{
    setLevel(0.7f);
    editor->outputKnob().setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(level(), 0.0f);
    EXPECT_TRUE(switchedOff());

    editor->outputKnob().onDragEnd();
    clickSwitch();
    EXPECT_FLOAT_EQ(level(), 0.5f);
    EXPECT_FALSE(switchedOff());
}

TEST_F(PowerSwitch, KnobRaisedFromZeroKeepsTheRememberedLevel)
{
    setLevel(0.8f);
    clickSwitch(); // remembers 0.8, level 0
    editor->outputKnob().setValue(0.3, juce::sendNotificationSync);
    editor->outputKnob().onDragEnd();
    EXPECT_FALSE(switchedOff());
    EXPECT_FLOAT_EQ(editor->levelToRestore(), 0.8f);
}

TEST_F(PowerSwitch, AutomationToZeroTurnsTheSwitchOnWithoutAGesture)
{
    GestureCounter gestures(parameter("Pow"));
    setLevel(0.0f);
    EXPECT_TRUE(switchedOff());
    setLevel(1.0e-6f);
    EXPECT_FALSE(switchedOff());
    EXPECT_EQ(gestures.begins, 0);
}

// The editor shows the real state at once; a switch showing "running" over a silent unit
// would make the first two clicks do nothing audible.
TEST_F(PowerSwitch, EditorOpenedWhileSilentShowsTheSwitchOn)
{
    setLevel(0.0f);
    openEditor();
    EXPECT_TRUE(switchedOff());
    EXPECT_EQ(editor->toggles()[0]->getToggleState(), true); // "EQIn" defaults to "On"

    clickSwitch();
    EXPECT_FALSE(switchedOff());
    EXPECT_FLOAT_EQ(level(), 0.5f);
}

TEST_F(PowerSwitch, ClickThatChangesNothingSendsNothing)
{
    setLevel(0.0f);
    // The switch, shown off at level 0, silences: what it keeps to give back is 0.
    editor->powerSwitch().setToggleState(false, juce::dontSendNotification);
    clickSwitch();
    ASSERT_EQ(editor->levelToRestore(), 0.0f);
    GestureCounter gestures(parameter("Pow"));
    clickSwitch(); // on -> off, restores 0, which "Pow" already has
    EXPECT_EQ(level(), 0.0f);
    EXPECT_EQ(gestures.begins, 0);
}

TEST_F(PowerSwitch, InOutSwitchFollowsAndSetsEQIn)
{
    auto& inOut = *editor->toggles()[0];
    parameter("EQIn").setValueNotifyingHost(0.0f);
    EXPECT_FALSE(inOut.getToggleState());
    click(inOut);
    EXPECT_EQ(parameter("EQIn").getValue(), 1.0f);
}

} // namespace
