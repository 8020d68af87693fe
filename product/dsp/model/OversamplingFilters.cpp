#include "OversamplingFilters.h"

#include <cmath>

namespace QBK::Oversampling
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sideLobeRatio = 3981.0717055349733; // 72 dB
constexpr double twoOverR = 0.00050237728630191591;

double chebyshevPolynomial(int order, double x)
{
    if (std::fabs(x) <= 1.0)
        return std::cos(order * std::acos(x));
    return std::cosh(order * std::acosh(x));
}
} // namespace

int factorFor(double sampleRate)
{
    if (sampleRate < 50000.0)
        return 4;
    if (sampleRate < 100000.0)
        return 2;
    return 1;
}

double cutoff(int factor)
{
    return factor == 1 ? pi : 2.9845130209103035 / factor;
}

double sinc(double omegaC, int n, int order)
{
    const int centre = order / 2; // every order is even
    // At the Nyquist cutoff the zeros of the sinc fall on the samples. sin(pi k) is exactly 0,
    // but pi is not a double: computed, each of those taps is about 4e-17, which turns a pure
    // delay into a 33-tap filter that only adds rounding noise.
    if (omegaC == pi && n != centre)
        return 0.0;
    const double x = omegaC * (n - centre);
    if (std::fabs(x) <= 2.220446049250313e-16)
        return 1.0;
    return std::sin(x) / x;
}

double chebyshevWindow(int n, int order)
{
    if (n < 0 || n > order)
        return 0.0;
    const int half = order / 2;
    const double x0 = std::cosh(std::acosh(sideLobeRatio) / order);
    double sum = 0.0, norm = 0.0;
    for (int k = 1; k <= half; ++k)
    {
        const double tk = chebyshevPolynomial(order, x0 * std::cos(k * pi / (order + 1)));
        sum += tk * std::cos(2.0 * pi * k * (n - half) / (order + 1));
        norm += tk;
    }
    return (1.0 + twoOverR * sum) / (1.0 + twoOverR * norm);
}

void designUpsampler(int factor, double (&taps)[maxFactor][tapsPerPhase])
{
    const int order = filterOrder(factor);
    const double omegaC = cutoff(factor);
    const double phaseGain = factor * omegaC / pi;
    for (int p = 0; p < maxFactor; ++p)
        for (int j = 0; j < tapsPerPhase; ++j)
        {
            const int n = factor * j + p;
            taps[p][j] = (p < factor && n <= order)
                             ? phaseGain * sinc(omegaC, n, order) * chebyshevWindow(n, order)
                             : 0.0;
        }
}

void designDownsampler(int factor, double (&taps)[maxDecimationTaps])
{
    const int order = filterOrder(factor);
    const double omegaC = cutoff(factor);
    for (int n = 0; n < maxDecimationTaps; ++n)
        taps[n] =
            n <= order ? (omegaC / pi) * sinc(omegaC, n, order) * chebyshevWindow(n, order) : 0.0;
}

} // namespace QBK::Oversampling
