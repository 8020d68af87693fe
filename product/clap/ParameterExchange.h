#pragma once

#include "ClapParameters.h"

#include <atomic>
#include <cstdint>

namespace QBK::TarvelClap
{

// The parameters' plain values between the host's main thread (the editor, state, the host's
// own calls there) and the side that takes the host's events (process on an audio thread, or
// flush). Lock-free and allocation-free: values are atomics, "changed" marks are bit sets, and
// what the editor does reaches the host through a fixed queue with one writer (the main thread)
// and one reader (process or flush, which a host never runs at the same time).
class ParameterExchange
{
public:
    struct EditorEvent
    {
        enum class Kind : uint8_t
        {
            GestureBegin,
            Value,
            GestureEnd
        };
        Kind kind = Kind::Value;
        int index = 0;
        double value = 0.0;
    };

    ParameterExchange();

    // Any thread.
    double value(int index) const { return values[index].load(std::memory_order_acquire); }

    // Main thread: a value from the editor or a restored state. The audio side takes it at its
    // next call; `tellHost` also queues it for the host (the editor's changes, not a state's).
    void setFromMain(int index, double plain, bool tellHost);
    void gestureFromEditor(int index, bool starting);
    // Main thread: calls take(index, value) for each value the host set since the last call.
    template <typename Take> void takeHostChanges(Take&& take)
    {
        forEachMarked(changedByHost, take);
    }

    // Audio side (process, flush).
    void setFromHost(int index, double plain);
    template <typename Take> void takeMainChanges(Take&& take)
    {
        forEachMarked(changedByMain, take);
    }
    bool nextEditorEvent(EditorEvent& event);

    static constexpr int queueSize = 256;

private:
    template <typename Take> void forEachMarked(std::atomic<uint32_t>& marks, Take& take)
    {
        uint32_t marked = marks.exchange(0, std::memory_order_acq_rel);
        for (int index = 0; marked != 0; ++index, marked >>= 1)
            if ((marked & 1u) != 0)
                take(index, value(index));
    }
    void push(const EditorEvent& event);

    std::atomic<double> values[numParameters];
    std::atomic<uint32_t> changedByMain{0};
    std::atomic<uint32_t> changedByHost{0};
    EditorEvent queue[queueSize];
    std::atomic<uint32_t> queueWritten{0};
    std::atomic<uint32_t> queueRead{0};

    static_assert(numParameters <= 32, "one mark bit a parameter");
    static_assert(std::atomic<double>::is_always_lock_free, "values cross threads without locks");
};

} // namespace QBK::TarvelClap
