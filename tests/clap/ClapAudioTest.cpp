#include "AudioSide.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace QBK::TarvelClap;

namespace
{
constexpr int lowBoostIndex = 2; // CLAP index of "LowBoost"
constexpr uint32_t blockLength = 512;

// A host's side of one process call: a stereo block and the events of it, in time order.
struct HostBlock
{
    explicit HostBlock(const std::vector<clap_event_param_value_t>& eventsToSend)
        : events(eventsToSend)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            samples[channel].resize(blockLength);
            for (uint32_t n = 0; n < blockLength; ++n)
                samples[channel][n] = 0.3f * std::sin(0.05f * static_cast<float>(n + 7 * channel));
            pointers[channel] = samples[channel].data();
        }
        buffer.data32 = pointers;
        buffer.channel_count = 2;
        in.ctx = this;
        in.size = [](const clap_input_events_t* list)
        { return static_cast<uint32_t>(static_cast<HostBlock*>(list->ctx)->events.size()); };
        in.get = [](const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t*
        { return &static_cast<HostBlock*>(list->ctx)->events[index].header; };
        out.ctx = this;
        out.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event)
        {
            static_cast<HostBlock*>(list->ctx)->sent.push_back(*event);
            return true;
        };
        process.frames_count = blockLength;
        process.audio_inputs = &buffer;
        process.audio_outputs = &buffer; // in place, as hosts may
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = &in;
        process.out_events = &out;
    }

    std::vector<float> samples[2];
    float* pointers[2] = {};
    clap_audio_buffer_t buffer{};
    std::vector<clap_event_param_value_t> events;
    std::vector<clap_event_header_t> sent;
    clap_input_events_t in{};
    clap_output_events_t out{};
    clap_process_t process{};
};

clap_event_param_value_t valueEvent(uint32_t time, int index, double value)
{
    clap_event_param_value_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = infoAt(index).id;
    event.note_id = -1;
    event.value = value;
    return event;
}

struct Instance
{
    Instance() : audio(2, exchange) { audio.activate(48000.0, blockLength); }
    ParameterExchange exchange;
    AudioSide audio;
};

std::vector<float> render(const std::vector<clap_event_param_value_t>& events)
{
    Instance instance;
    HostBlock block(events);
    EXPECT_EQ(instance.audio.process(block.process), CLAP_PROCESS_CONTINUE);
    return block.samples[0];
}

int firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t n = 0; n < a.size(); ++n)
        if (a[n] != b[n])
            return static_cast<int>(n);
    return -1;
}
} // namespace

// Two process calls that split the block at `splitAt`; the events keep their place in the block.
std::vector<float> renderSplit(const std::vector<clap_event_param_value_t>& events,
                               uint32_t splitAt)
{
    Instance instance;
    HostBlock block({});
    for (const auto& part : {std::make_pair(0u, splitAt), std::make_pair(splitAt, blockLength)})
    {
        block.events.clear();
        for (auto event : events)
            if (event.header.time >= part.first && event.header.time < part.second)
            {
                event.header.time -= part.first;
                block.events.push_back(event);
            }
        float* offset[2] = {block.samples[0].data() + part.first,
                            block.samples[1].data() + part.first};
        block.buffer.data32 = offset;
        block.process.frames_count = part.second - part.first;
        instance.audio.process(block.process);
    }
    return block.samples[0];
}

// The engine hears a value from its event's sample on: nothing before it changes, and the output
// is the very one of a host that ends its block at the event and starts the next with it.
TEST(ClapAudio, AnEventTakesEffectAtItsSample)
{
    const auto plain = render({});
    struct Case
    {
        int index;
        double value;
        uint32_t time;
    };
    for (const Case c :
         {Case{lowBoostIndex, 10.0, 200}, Case{4 /*MidCut*/, 7.5, 451}, Case{7 /*Pow*/, 6.0, 100}})
    {
        const auto event = valueEvent(c.time, c.index, c.value);
        const auto changed = render({event});
        const int first = firstDifference(plain, changed);
        EXPECT_NE(first, -1) << infoAt(c.index).name;
        EXPECT_GE(first, static_cast<int>(c.time)) << infoAt(c.index).name;
        EXPECT_EQ(firstDifference(changed, renderSplit({event}, c.time)), -1)
            << infoAt(c.index).name << " at " << c.time;
    }
}

// The host's bypass parameter plays the input delayed by the latency, from its sample on.
TEST(ClapAudio, BypassIsTheDelayedInput)
{
    Instance instance;
    HostBlock block({valueEvent(0, bypassIndex, 1.0)});
    const std::vector<float> input = block.samples[1];
    instance.audio.process(block.process);
    for (uint32_t n = 32; n < blockLength; ++n)
        ASSERT_EQ(block.samples[1][n], input[n - 32]) << n;
}

// What a host sends that no parameter can take changes nothing, and a value outside the range
// is clamped (a stepped one to its nearest step), the same that the host reads back.
TEST(ClapAudio, HostValuesAreClampedOrIgnored)
{
    Instance instance;
    auto unknown = valueEvent(0, lowBoostIndex, 5.0);
    unknown.param_id = 4711;
    HostBlock block({unknown, valueEvent(0, lowBoostIndex, std::nan("")),
                     valueEvent(1, 3 /*MidFreq*/, 99.0), valueEvent(2, 1 /*LowFreq*/, 1.6),
                     valueEvent(3, 7 /*Pow*/, -40.0)});
    instance.audio.process(block.process);
    EXPECT_EQ(instance.exchange.value(lowBoostIndex), 0.0);
    EXPECT_EQ(instance.exchange.value(3), 10.0);
    EXPECT_EQ(instance.exchange.value(1), 2.0);
    EXPECT_EQ(instance.exchange.value(7), -10.0);
    EXPECT_TRUE(instance.audio.takeHostChangedFlag());
    EXPECT_FALSE(instance.audio.takeHostChangedFlag()) << "once per change";
}

// A knob's drag reaches the host as a gesture around its values, in order, at the next process
// or flush; the engine plays the editor's value in that same call.
TEST(ClapAudio, EditorChangesReachTheHostInOrder)
{
    Instance instance;
    instance.exchange.gestureFromEditor(lowBoostIndex, true);
    instance.exchange.setFromMain(lowBoostIndex, 4.0, true);
    instance.exchange.setFromMain(lowBoostIndex, 5.0, true);
    instance.exchange.gestureFromEditor(lowBoostIndex, false);
    instance.exchange.setFromMain(3, 2.0, false); // a restored state: the host is not told

    HostBlock block({});
    instance.audio.flush(&block.in, &block.out);
    ASSERT_EQ(block.sent.size(), 4u);
    const uint16_t expected[] = {CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE,
                                 CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_PARAM_GESTURE_END};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(block.sent[i].type, expected[i]) << i;

    HostBlock next({});
    instance.audio.process(next.process);
    EXPECT_TRUE(next.sent.empty()) << "each event goes once";
    EXPECT_NE(firstDifference(render({}), next.samples[0]), -1) << "the engine plays 5.0";
}

// A host that never processes or flushes fills the queue: later events are dropped, never
// written over earlier ones, and the values still reach the audio.
TEST(ClapAudio, AFullQueueDropsTheNewestEvents)
{
    ParameterExchange exchange;
    for (int i = 0; i < ParameterExchange::queueSize + 10; ++i)
        exchange.setFromMain(lowBoostIndex, i % 11, true);
    ParameterExchange::EditorEvent event;
    int count = 0;
    while (exchange.nextEditorEvent(event))
        EXPECT_EQ(event.value, count++ % 11);
    EXPECT_EQ(count, ParameterExchange::queueSize);
    std::vector<std::pair<int, double>> taken;
    exchange.takeMainChanges([&](int index, double value) { taken.emplace_back(index, value); });
    const int last = ParameterExchange::queueSize + 9;
    EXPECT_EQ(taken, (std::vector<std::pair<int, double>>{{lowBoostIndex, last % 11}}));
}
