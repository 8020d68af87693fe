#pragma once

namespace QBK
{

// One second-order section, normalised to a0 = 1, its coefficients in the order zp2sos writes
// them. Every filter of the wet path is designed as one (or a cascade of them); the kernels
// lay them out for their own arithmetic.
class SecondOrderSection
{
public:
    enum Coefficient
    {
        B0,
        B1,
        A1,
        B2,
        A2,
        CoefficientCount
    };

    double& operator[](int k) { return coefficients[k]; }
    double operator[](int k) const { return coefficients[k]; }

private:
    double coefficients[CoefficientCount] = {};
};

} // namespace QBK
