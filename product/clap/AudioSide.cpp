/*
 * Drives the engine from a CLAP host's audio calls. The constructor registers each parameter's raw
 * default with the driver and copies the exchange's current values into plainValues; activate()
 * then prepares the driver for a bounded part length. process() and flush() both take the main
 * side's changes first, pass the editor's queued events out, then apply the host's parameter
 * events to plainValues and the exchange. process() also splits the block at each event's sample,
 * and the driver reads values back per part through rawValueAt, which converts plain values to raw
 * ones.
 */
#include "AudioSide.h"

#include "ScopedFlushToZero.h"

#include <algorithm>
#include <cstring>

namespace QBK::TarvelClap
{

AudioSide::AudioSide(int numChannels, ParameterExchange& exchangeToUse)
    : exchange(exchangeToUse), channels(numChannels)
{
    // The driver learns every raw default by product index before any value arrives; plainValues
    // then start from whatever the exchange holds, so a new instance plays the main side's current
    // state.
    for (const auto& parameter : TarvelParameters::table)
        driver.addParameter(parameter.productIndex, parameter.defaultRaw);
    for (int index = 0; index < numParameters; ++index)
        plainValues[index] = exchange.value(index);
}

void AudioSide::activate(double sampleRate, uint32_t maximumFrames)
{
    // Longer blocks than the host promised are processed in parts of this size.
    constexpr uint32_t largestPart = 1u << 16;
    // A host promising 0 frames still gets a 1-frame preparation, so preparedFrames is never 0
    // after activate(), which process() relies on to tell an activated side. For example, 200000
    // becomes 65536, and process() cuts longer stretches into parts of at most that.
    preparedFrames = std::clamp<uint32_t>(maximumFrames, 1, largestPart);
    driver.prepare({sampleRate, static_cast<int>(preparedFrames), channels, channels});
}

float AudioSide::rawValueAt(int productIndex) const
{
    // The table is ordered by product index and plainValues by CLAP index, so the entry's
    // hostIndex picks the slot; the plain value is narrowed to float and converted to the driver's
    // raw scale.
    const auto& parameter = TarvelParameters::table[productIndex];
    return PlainValues::toRaw(parameter, static_cast<float>(plainValues[parameter.hostIndex]));
}

void AudioSide::takeMainChanges()
{
    exchange.takeMainChanges([this](int index, double value) { plainValues[index] = value; });
}

void AudioSide::applyEvent(const clap_event_header_t& header)
{
    // Only core-space parameter-value events are taken; gestures, notes and other events are
    // ignored, and the size check keeps the copy below from reading past a shorter event.
    if (header.space_id != CLAP_CORE_EVENT_SPACE_ID || header.type != CLAP_EVENT_PARAM_VALUE ||
        header.size < sizeof(clap_event_param_value_t))
        return;
    clap_event_param_value_t event;
    // The whole event is read from the header's address by copying, with no pointer cast to the
    // larger type.
    std::memcpy(&event, &header, sizeof event);
    const int index = indexOf(event.param_id);
    double value = 0.0;
    // An unknown id gives index -1 and a NaN value is refused by usableValue; either way nothing
    // changes. Otherwise the clamped, and for stepped parameters rounded, value goes to the
    // engine's copy and to the exchange, and hostChanged makes the caller request a main-thread
    // callback.
    if (!usableValue(index, event.value, value))
        return;
    plainValues[index] = value;
    exchange.setFromHost(index, value);
    hostChanged = true;
}

// The editor's gestures and values, in the order the user made them, for the host to record.
void AudioSide::sendEditorEvents(const clap_output_events_t* out)
{
    ParameterExchange::EditorEvent event;
    while (exchange.nextEditorEvent(event))
    {
        // The queue is drained even when the host gives no output list, so those events are
        // dropped rather than kept for a later call.
        if (out == nullptr || out->try_push == nullptr)
            continue;
        const clap_id id = infoAt(event.index).id;
        if (event.kind == ParameterExchange::EditorEvent::Kind::Value)
        {
            clap_event_param_value_t value{};
            // Size, time 0, core space, type, no flags; the -1 note id, port, channel and key are
            // CLAP's wildcards, so the value applies to the parameter as a whole.
            value.header = {sizeof value, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
            value.param_id = id;
            value.note_id = -1;
            value.port_index = -1;
            value.channel = -1;
            value.key = -1;
            value.value = event.value;
            out->try_push(out, &value.header);
        }
        else
        {
            // Any kind other than Value and GestureBegin is sent as a gesture end.
            const uint16_t type = event.kind == ParameterExchange::EditorEvent::Kind::GestureBegin
                                      ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                      : CLAP_EVENT_PARAM_GESTURE_END;
            clap_event_param_gesture_t gesture{};
            gesture.header = {sizeof gesture, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
            gesture.param_id = id;
            out->try_push(out, &gesture.header);
        }
    }
}

// The same order as process() without audio: main changes in, editor events out, then every host
// event at once, since there are no samples to place them at. A missing list or callback leaves
// only the first two steps.
void AudioSide::flush(const clap_input_events_t* in, const clap_output_events_t* out)
{
    takeMainChanges();
    sendEditorEvents(out);
    if (in == nullptr || in->size == nullptr || in->get == nullptr)
        return;
    const uint32_t count = in->size(in);
    for (uint32_t i = 0; i < count; ++i)
        if (const auto* header = in->get(in, i))
            applyEvent(*header);
}

clap_process_status AudioSide::process(const clap_process_t& process)
{
    // Only a side that was never activated has preparedFrames at 0, and its driver has not been
    // prepared.
    if (preparedFrames == 0)
        return CLAP_PROCESS_ERROR;
    takeMainChanges();
    sendEditorEvents(process.out_events);

    const clap_input_events_t* in = process.in_events;
    // A list without a size callback counts as having no events.
    const uint32_t numEvents = in != nullptr && in->size != nullptr ? in->size(in) : 0;
    const uint32_t frames = process.frames_count;
    uint32_t nextEvent = 0;
    // The loop continues while samples or events remain, so events timed at or past the block's
    // end are still applied, after the last part. Trace: frames 512, events at 0 and 300,
    // preparedFrames 256. The event at 0 is applied, then part 0–256 (capped), then 256–300, then
    // the event at 300, then 300–512.
    for (uint32_t done = 0; done < frames || nextEvent < numEvents;)
    {
        // Every event up to this sample first (a late or unordered one at once), then the part
        // up to the next event.
        uint32_t partEnd = frames;
        for (; nextEvent < numEvents; ++nextEvent)
        {
            const auto* header = in->get(in, nextEvent);
            if (header == nullptr)
                continue;
            // An event at or before done is applied now, even one out of order; once done has
            // reached frames, every remaining event is applied whatever its time.
            if (header->time > done && done < frames)
            {
                partEnd = std::min(header->time, frames);
                break;
            }
            applyEvent(*header);
        }
        // The pass above has already applied every remaining event, so no audio is left to run.
        if (done >= frames)
            break;
        // The driver never gets more frames per call than activate() prepared.
        partEnd = std::min(partEnd, done + preparedFrames);
        processPart(process, done, partEnd - done);
        done = partEnd;
    }
    return CLAP_PROCESS_CONTINUE;
}

void AudioSide::processPart(const clap_process_t& process, uint32_t offset, uint32_t length)
{
    // Without a main input and output there is nothing to read or write, and nothing is cleared.
    if (process.audio_inputs_count < 1 || process.audio_outputs_count < 1)
        return;
    const clap_audio_buffer_t& in = process.audio_inputs[0];
    const clap_audio_buffer_t& out = process.audio_outputs[0];
    const bool enoughChannels = static_cast<int>(in.channel_count) >= channels &&
                                static_cast<int>(out.channel_count) >= channels;
    // No channel is reported constant, whichever path below fills the part.
    process.audio_outputs[0].constant_mask = 0;
    // 32-bit buffers are used when both sides have them. With too few channels, or neither width
    // complete on both sides, the output's part is filled with silence instead of running the
    // engine.
    if (enoughChannels && in.data32 != nullptr && out.data32 != nullptr)
        runPart(in.data32, out.data32, offset, length);
    else if (enoughChannels && in.data64 != nullptr && out.data64 != nullptr)
        runPart(in.data64, out.data64, offset, length);
    else
        for (uint32_t channel = 0; channel < out.channel_count; ++channel)
        {
            if (out.data32 != nullptr && out.data32[channel] != nullptr)
                std::fill_n(out.data32[channel] + offset, length, 0.0f);
            if (out.data64 != nullptr && out.data64[channel] != nullptr)
                std::fill_n(out.data64[channel] + offset, length, 0.0);
        }
}

template <typename Sample>
void AudioSide::runPart(Sample* const* inputs, Sample* const* outputs, uint32_t offset,
                        uint32_t length)
{
    // Two slots cover the stereo and the mono form; only the first channels slots are filled, and
    // the rest stay null.
    const Sample* in[2] = {};
    Sample* out[2] = {};
    for (int channel = 0; channel < channels; ++channel)
    {
        in[channel] = inputs[channel] + offset;
        out[channel] = outputs[channel] + offset;
    }
    // The parameter flow's redesigns in the same floating-point mode as every other format's.
    DSP::ScopedFlushToZero flushToZero;
    // Bypass is read once per part; the driver calls rawValueAt by product index for the values it
    // needs.
    driver.run(static_cast<int>(length), in, out, bypassed(),
               [this](int index) { return rawValueAt(index); });
}

} // namespace QBK::TarvelClap
