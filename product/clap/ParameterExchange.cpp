/*
 * Seeds every value with its default. Both writers store the value and then set that index's bit
 * in their own mark set. push and nextEditorEvent form a one-writer, one-reader ring that uses
 * free-running counters.
 */
#include "ParameterExchange.h"

namespace QBK::TarvelClap
{

ParameterExchange::ParameterExchange()
{
    for (int index = 0; index < numParameters; ++index)
        values[index].store(infoAt(index).defaultValue);
}

void ParameterExchange::setFromMain(int index, double plain, bool tellHost)
{
    values[index].store(plain, std::memory_order_release);
    // Bit index marks the parameter, and the header's static_assert keeps each index within 32
    // bits.
    changedByMain.fetch_or(1u << index, std::memory_order_acq_rel);
    if (tellHost)
        push({EditorEvent::Kind::Value, index, plain});
}

void ParameterExchange::gestureFromEditor(int index, bool starting)
{
    push({starting ? EditorEvent::Kind::GestureBegin : EditorEvent::Kind::GestureEnd, index,
          value(index)});
}

void ParameterExchange::setFromHost(int index, double plain)
{
    values[index].store(plain, std::memory_order_release);
    changedByHost.fetch_or(1u << index, std::memory_order_acq_rel);
}

// A full queue (a host that neither processes nor flushes) drops the event; the value itself
// still reaches the audio through the marks.
void ParameterExchange::push(const EditorEvent& event)
{
    const uint32_t written = queueWritten.load(std::memory_order_relaxed);
    // The unsigned difference gives the fill level even after the counters wrap, because 256
    // divides 2^32. With written at 260 and read at 4, the queue is full.
    if (written - queueRead.load(std::memory_order_acquire) >= queueSize)
        return;
    queue[written % queueSize] = event;
    // This release happens after the slot is written, so the reader sees the whole event.
    queueWritten.store(written + 1, std::memory_order_release);
}

bool ParameterExchange::nextEditorEvent(EditorEvent& event)
{
    const uint32_t read = queueRead.load(std::memory_order_relaxed);
    // Equal counters mean the queue is empty.
    if (read == queueWritten.load(std::memory_order_acquire))
        return false;
    event = queue[read % queueSize];
    // Advancing read frees the slot for the writer.
    queueRead.store(read + 1, std::memory_order_release);
    return true;
}

} // namespace QBK::TarvelClap
