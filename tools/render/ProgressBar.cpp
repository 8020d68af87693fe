/*
 * Draws a one-line text bar on stderr and redraws it in place with a carriage return. update
 * throttles drawing by the time since construction and since the last draw. finish erases the line
 * once something was drawn, and the destructor calls it too.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace QBK::Render
{

namespace
{
constexpr auto delayBeforeShowing = std::chrono::milliseconds(1000);
constexpr auto redrawInterval = std::chrono::milliseconds(100);
constexpr int barWidth = 40;
} // namespace

// isatty keeps the bar out of redirected output even when it is wanted.
ProgressBar::ProgressBar(bool wanted) : enabled(wanted && isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(std::int64_t done, std::int64_t total)
{
    if (!enabled || total <= 0)
        return;
    const auto now = Clock::now();
    if (now - start < delayBeforeShowing || now - lastDrawn < redrawInterval)
        return;
    lastDrawn = now;
    shown = true;

    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    const double elapsed = std::chrono::duration<double>(now - start).count();
    // The remaining time extrapolates the elapsed rate: at 25 % after 3 s, 3 × 0.75 / 0.25 gives 9
    // s left.
    const double remaining = fraction > 0.0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
    const int filled = static_cast<int>(fraction * barWidth);
    std::fprintf(stderr, "\r[%s%s] %3d%%  %.0f s left ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(barWidth - filled), '.').c_str(),
                 static_cast<int>(fraction * 100.0), remaining);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    if (!shown)
        return;
    // Clear the bar so that the summary starts on a clean line.
    std::fprintf(stderr, "\r%*s\r", barWidth + 24, "");
    std::fflush(stderr);
    shown = false;
}

} // namespace QBK::Render
