// The LV2 UI's only link to the DSP: port values in (port_event), port values out
// (write_function) and touch around drags, checked through the editor's own controls.
#include "PortBridge.h"
#include "Lv2Ports.h"
#include "TarvelEditor.h"
#include "TarvelLv2Ui.h"
#include "TarvelPresets.h"
#include "TarvelProcessor.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using namespace QBK;

struct Write
{
    uint32_t port;
    float value;
};

struct Touch
{
    uint32_t port;
    bool grabbed;
};

// What a host would receive from the UI.
struct FakeHost
{
    std::vector<Write> writes;
    std::vector<Touch> touches;
    LV2UI_Touch touchFeature{this, [](LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
                                 static_cast<FakeHost*>(handle)->touches.push_back({port, grabbed});
                             }};

    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer)
    {
        ASSERT_EQ(size, sizeof(float));
        ASSERT_EQ(format, 0u); // ui:floatProtocol
        static_cast<FakeHost*>(controller)
            ->writes.push_back({port, *static_cast<const float*>(buffer)});
    }
};

class PortBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bridge = std::make_unique<TarvelLv2::PortBridge>(
            *processor, TarvelLv2::PortBridge::Host{FakeHost::write, &host, &host.touchFeature});
        editor.reset(dynamic_cast<TarvelEditor*>(processor->createEditor()));
        ASSERT_NE(editor, nullptr);
    }

    void TearDown() override { editor.reset(); }

    void sendPort(uint32_t port, float value, uint32_t format = 0)
    {
        bridge->portEvent(port, sizeof value, format, &value);
    }

    Knob& knob(const char* id)
    {
        for (auto* k : editor->knobs())
            if (k->getComponentID() == id)
                return *k;
        throw std::runtime_error(std::string("no knob for ") + id);
    }

    juce::RangedAudioParameter& parameter(const char* id) { return *processor->findParameter(id); }

    std::unique_ptr<TarvelProcessor> processor = TarvelProcessor::createParameterModel();
    FakeHost host;
    std::unique_ptr<TarvelLv2::PortBridge> bridge;
    std::unique_ptr<TarvelEditor> editor;
};

TEST_F(PortBridgeTest, PortValuesMoveTheKnobsWithoutBeingWrittenBack)
{
    struct Case
    {
        const char* id;
        uint32_t port;
        float portValue;
        double knobValue; // a selector's entry, or the amount or level as 0 .. 1
    };
    const Case cases[] = {
        {"LowFreq", 1, 3.0f, 3.0},   {"LowBoost", 2, 6.5f, 0.65},
        {"MidFreq", 3, 10.0f, 10.0}, {"HiBoost", 6, 25.0f, 1.0}, // clamped to the top of the range
        {"MidFreq", 3, 6.6f, 7.0}, // a selector takes the nearest entry
        {"Pow", 7, 0.0f, 0.5},     // 0 dB is the middle of the level's -10 .. 10 dB
        {"Pow", 7, -10.0f, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        sendPort(c.port, c.portValue);
        EXPECT_NEAR(knob(c.id).getValue(), c.knobValue, 1e-6);
    }
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(host.touches.empty());
}

TEST_F(PortBridgeTest, EQSwitchAndPowerLampFollowTheirPorts)
{
    sendPort(0, 0.0f);
    EXPECT_FALSE(editor->toggles()[0]->getToggleState());
    sendPort(0, 1.0f);
    EXPECT_TRUE(editor->toggles()[0]->getToggleState());
    sendPort(7, -10.0f); // the level's off position lights the power switch
    EXPECT_TRUE(editor->powerSwitch().getToggleState());
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(PortBridgeTest, ValuesThatAreNoControlValueChangeNothing)
{
    const float value = 7.0f;
    bridge->portEvent(2, sizeof value, 1, &value);        // an atom, not a float
    bridge->portEvent(2, sizeof(double), 0, &value);      // wrong size
    bridge->portEvent(2, sizeof value, 0, nullptr);       // no buffer
    bridge->portEvent(8, sizeof value, 0, &value);        // enable: the host's bypass
    bridge->portEvent(9, sizeof value, 0, &value);        // latency output
    bridge->portEvent(13, sizeof value, 0, &value);       // an audio port
    sendPort(2, std::numeric_limits<float>::quiet_NaN()); // not a number: the default
    EXPECT_DOUBLE_EQ(knob("LowBoost").getValue(), 0.0);
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(PortBridgeTest, MovingAControlWritesItsPortAsAPlainValue)
{
    knob("HiBoost").setValue(0.75, juce::sendNotificationSync);
    knob("MidFreq").setValue(8.0, juce::sendNotificationSync);
    knob("Pow").setValue(0.75, juce::sendNotificationSync);
    editor->toggles()[0]->setToggleState(false, juce::sendNotificationSync);
    ASSERT_EQ(host.writes.size(), 4u);
    EXPECT_EQ(host.writes[0].port, 6u);
    EXPECT_FLOAT_EQ(host.writes[0].value, 7.5f);
    EXPECT_EQ(host.writes[1].port, 3u);
    EXPECT_FLOAT_EQ(host.writes[1].value, 8.0f);
    EXPECT_EQ(host.writes[2].port, 7u);
    EXPECT_FLOAT_EQ(host.writes[2].value, 5.0f); // dB
    EXPECT_EQ(host.writes[3].port, 0u);
    EXPECT_FLOAT_EQ(host.writes[3].value, 0.0f);
}

TEST_F(PortBridgeTest, ADragIsOneTouchAndIgnoresLateEchoesOfItself)
{
    auto& midCut = knob("MidCut");
    auto& cut = parameter("MidCut");
    cut.beginChangeGesture(); // what the knob's attachment does when a drag starts
    midCut.setValue(0.4, juce::sendNotificationSync);
    sendPort(4, 2.0f); // the host reporting an earlier value of the same drag
    EXPECT_NEAR(midCut.getValue(), 0.4, 1e-6);
    cut.endChangeGesture();
    sendPort(4, 3.0f); // after the drag the host's value counts again
    EXPECT_NEAR(midCut.getValue(), 0.3, 1e-6);

    ASSERT_EQ(host.touches.size(), 2u);
    EXPECT_EQ(host.touches[0].port, 4u);
    EXPECT_TRUE(host.touches[0].grabbed);
    EXPECT_EQ(host.touches[1].port, 4u);
    EXPECT_FALSE(host.touches[1].grabbed);
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0].port, 4u);
    EXPECT_FLOAT_EQ(host.writes[0].value, 4.0f);
}

TEST_F(PortBridgeTest, PowerSwitchWritesTheOffLevelInsideOneTouch)
{
    sendPort(7, 4.0f);
    editor->powerSwitch().setToggleState(true, juce::dontSendNotification);
    editor->powerSwitch().onClick();
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0].port, 7u);
    EXPECT_FLOAT_EQ(host.writes[0].value, -10.0f);
    ASSERT_EQ(host.touches.size(), 2u);
    EXPECT_TRUE(host.touches[0].grabbed);
    EXPECT_FALSE(host.touches[1].grabbed);
}

TEST_F(PortBridgeTest, APresetPickedInTheEditorWritesEveryPortItChanges)
{
    // A host reports every port when the UI opens; here, the defaults.
    for (int port = 0; port < TarvelLv2::numParameterPorts; ++port)
        sendPort(static_cast<uint32_t>(port),
                 QBK::PlainValues::defaultValue(TarvelLv2::parameterAtPort(port)));
    const int preset = 1;
    processor->setCurrentProgram(preset);
    const auto& values = TarvelPresets::factoryPresets[preset].values;
    std::vector<bool> written(TarvelLv2::numParameterPorts, false);
    for (const auto& w : host.writes)
    {
        ASSERT_LT(w.port, static_cast<uint32_t>(TarvelLv2::numParameterPorts));
        const auto& p = TarvelLv2::parameterAtPort(static_cast<int>(w.port));
        EXPECT_FLOAT_EQ(w.value, QBK::PlainValues::fromNormalised(p, values[p.productIndex]))
            << p.id;
        written[w.port] = true;
    }
    for (int port = 0; port < TarvelLv2::numParameterPorts; ++port)
    {
        const auto& p = TarvelLv2::parameterAtPort(port);
        const bool changed = values[p.productIndex] != TarvelParameters::defaultNormalised(p);
        EXPECT_EQ(written[static_cast<size_t>(port)], changed) << p.id;
    }
}

} // namespace
