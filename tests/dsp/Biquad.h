#pragma once

#include "SecondOrderSection.h"

namespace QBK::DSP
{

// One step of a transposed direct-form II section; `state` holds s1, s2.
inline double runSection(const SecondOrderSection& section, double* state, double in)
{
    using C = SecondOrderSection::Coefficient;
    const double y = section[C::B0] * in + state[0];
    state[0] = section[C::B1] * in - section[C::A1] * y + state[1];
    state[1] = section[C::B2] * in - section[C::A2] * y;
    return y;
}

} // namespace QBK::DSP
