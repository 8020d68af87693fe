#pragma once

namespace QBK::DSP
{

// Coefficient layout of one second-order section, normalised to a0 = 1.
enum SectionCoefficient
{
    B0 = 0,
    B1 = 1,
    A1 = 2,
    B2 = 3,
    A2 = 4
};

// One step of a transposed direct-form II section; `state` holds s1, s2.
inline double runSection(const double* coefficients, double* state, double in)
{
    const double y = coefficients[B0] * in + state[0];
    state[0] = coefficients[B1] * in - coefficients[A1] * y + state[1];
    state[1] = coefficients[B2] * in - coefficients[A2] * y;
    return y;
}

} // namespace QBK::DSP
