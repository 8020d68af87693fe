#pragma once

#include "SecondOrderSection.h"

namespace QBK::FixedFilters
{

// Band-pass coupling between the first and second tube stage: a first-order high-pass at
// about 7.09 Hz times a first-order low-pass at about 48.2 kHz, each warped at its corner.
void designCoupling(double oversampledRate, SecondOrderSection& coefficients);

// First-order high-pass at 10 rad/s after the last stage (b2 = a2 = 0).
void designOutputHighPass(double oversampledRate, SecondOrderSection& coefficients);

} // namespace QBK::FixedFilters
