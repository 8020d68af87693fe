#pragma once

#include <chrono>
#include <cstdint>

namespace QBK::Render
{

// A one-line progress bar on stderr. It appears only when stderr is a terminal and the render
// has already taken about a second, so short renders and logs stay clean.
class ProgressBar
{
public:
    explicit ProgressBar(bool wanted);
    ~ProgressBar();

    void update(std::int64_t done, std::int64_t total);
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    bool enabled;
    bool shown = false;
    Clock::time_point start = Clock::now();
    Clock::time_point lastDrawn{};
};

} // namespace QBK::Render
