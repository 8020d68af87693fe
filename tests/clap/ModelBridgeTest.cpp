// The CLAP's main-thread side without a host: the editor's knobs and the host's values kept in
// step through the JUCE parameter model, each way once.
#include "ModelBridge.h"
#include "TarvelProcessor.h"

#include <gtest/gtest.h>
#include <vector>

using namespace QBK::TarvelClap;
using Kind = ParameterExchange::EditorEvent::Kind;

namespace
{
constexpr int lowBoostIndex = 2; // CLAP index of "LowBoost", also its place in the model
constexpr int hiFreqIndex = 5;

struct Bridged
{
    Bridged() : model(QBK::TarvelProcessor::createParameterModel())
    {
        bridge = std::make_unique<ModelBridge>(*model, exchange, [this] { ++flushRequests; });
    }
    std::vector<ParameterExchange::EditorEvent> sentToHost()
    {
        std::vector<ParameterExchange::EditorEvent> events;
        ParameterExchange::EditorEvent event;
        while (exchange.nextEditorEvent(event))
            events.push_back(event);
        return events;
    }
    juce::AudioProcessorParameter& knob(int index) { return *model->getParameters()[index]; }

    std::unique_ptr<QBK::TarvelProcessor> model;
    ParameterExchange exchange;
    std::unique_ptr<ModelBridge> bridge;
    int flushRequests = 0;
};
} // namespace

// A drag on a knob is a gesture around its values, in plain values, and the host is asked to
// take it; the audio side gets the value too.
TEST(ClapModelBridge, AKnobDragReachesTheHostAsAGesture)
{
    Bridged b;
    auto& knob = b.knob(lowBoostIndex);
    knob.beginChangeGesture();
    knob.setValueNotifyingHost(0.3f);
    knob.setValueNotifyingHost(0.55f);
    knob.endChangeGesture();

    const auto events = b.sentToHost();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::GestureBegin);
    EXPECT_EQ(events[1].kind, Kind::Value);
    EXPECT_FLOAT_EQ(static_cast<float>(events[1].value), 3.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(events[2].value), 5.5f);
    EXPECT_EQ(events[3].kind, Kind::GestureEnd);
    for (const auto& event : events)
        EXPECT_EQ(event.index, lowBoostIndex);
    EXPECT_EQ(b.flushRequests, 4);
    std::vector<int> taken;
    b.exchange.takeMainChanges([&](int index, double) { taken.push_back(index); });
    EXPECT_EQ(taken, std::vector<int>{lowBoostIndex});
}

// A value the host set moves the knob on the main thread and is not sent back.
TEST(ClapModelBridge, HostValuesMoveTheKnobsWithoutAnEcho)
{
    Bridged b;
    b.exchange.setFromHost(hiFreqIndex, 4.0);
    b.exchange.setFromHost(lowBoostIndex, 10.0);
    EXPECT_EQ(b.knob(hiFreqIndex).getValue(), 0.5f) << "not before the main thread's turn";
    b.bridge->showHostChanges();
    EXPECT_EQ(b.knob(hiFreqIndex).getValue(), 1.0f);
    EXPECT_EQ(b.knob(lowBoostIndex).getValue(), 1.0f);
    EXPECT_TRUE(b.sentToHost().empty());
    EXPECT_EQ(b.flushRequests, 0);
}

// A restored state reaches the audio side's values without being reported as the user's edits;
// bytes that are not a state chunk change nothing.
TEST(ClapModelBridge, StateLoadsIntoBothSidesOrNotAtAll)
{
    Bridged source;
    source.knob(lowBoostIndex).setValueNotifyingHost(0.8f);
    const juce::MemoryBlock chunk = source.bridge->saveState();

    Bridged b;
    const char otherRoot[] = "VC2!\x08\x00\x00\x00<Other/>";
    EXPECT_FALSE(b.bridge->loadState(otherRoot, sizeof otherRoot));
    EXPECT_FALSE(b.bridge->loadState(chunk.getData(), static_cast<int>(chunk.getSize()) - 3));
    EXPECT_EQ(b.exchange.value(lowBoostIndex), 0.0);

    ASSERT_TRUE(b.bridge->loadState(chunk.getData(), static_cast<int>(chunk.getSize())));
    EXPECT_FLOAT_EQ(static_cast<float>(b.exchange.value(lowBoostIndex)), 8.0f);
    EXPECT_FLOAT_EQ(b.knob(lowBoostIndex).getValue(), 0.8f);
    EXPECT_TRUE(b.sentToHost().empty());
    EXPECT_EQ(b.bridge->saveState(), chunk);
}
