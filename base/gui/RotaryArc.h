#pragma once

#include <cmath>

namespace QBK
{

// Knob filmstrips are drawn for the slider's default rotary arc, so the artwork generator and the
// controls must agree on it: it starts at 1.2 pi and ends at 2.8 pi, clockwise from twelve o'clock.
namespace RotaryArc
{
constexpr double pi = 3.14159265358979323846;
constexpr double startAngle = 1.2 * pi;
constexpr double endAngle = 2.8 * pi;

// Angle of the pointer at a position 0 (minimum) .. 1 (maximum) of the knob's travel.
constexpr double angleAt(double proportion)
{
    return startAngle + proportion * (endAngle - startAngle);
}

// Angle of frame `frame` in a strip of `numFrames` frames spread evenly over the arc.
constexpr double angleOfFrame(int frame, int numFrames)
{
    return numFrames > 1 ? angleAt(double(frame) / double(numFrames - 1)) : startAngle;
}
} // namespace RotaryArc

} // namespace QBK
