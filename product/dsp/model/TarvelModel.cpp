/*
 * Turns raw parameter values into the model's filter settings. decodeLevel maps a raw level to a 0
 * or 1 factor and a linear gain, and the equaliser controls are defaulted and then updated one
 * parameter at a time. designSections expands the network's transfer function, finds its zeros and
 * poles, and has zp2sos factor them into numSections second-order sections at the oversampled
 * rate. The static_asserts tie each selector's number of choices to its component table's rows, so
 * a position can always index a row.
 */
#include "TarvelModel.h"

#include "PolyRoots.h"
#include "Zp2Sos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace QBK::TarvelModel
{

using TarvelParameters::parameter;

// The selectors' positions are the rows of the network's component tables.
static_assert(parameter(TarvelParameters::LowFreq).numChoices == EqualiserNetwork::numLowPositions);
static_assert(parameter(TarvelParameters::MidFreq).numChoices == EqualiserNetwork::numMidPositions);
static_assert(parameter(TarvelParameters::HiFreq).numChoices == EqualiserNetwork::numHighPositions);

OutputLevel decodeLevel(float raw)
{
    // The dB value runs linearly from the minimum at raw 0 to the maximum at raw 1, and the gain
    // is 10^(dB / 20). The first value is 1.0 at or above levelOffBelow, else 0.0.
    constexpr double span = TarvelParameters::levelMaximumDb - TarvelParameters::levelMinimumDb;
    return {raw >= TarvelParameters::levelOffBelow ? 1.0 : 0.0,
            std::pow(10.0, (span * raw + TarvelParameters::levelMinimumDb) / 20.0)};
}

EqualiserNetwork::Controls defaultEqualiserControls()
{
    using namespace TarvelParameters;
    return {parameter(LowFreq).defaultRaw, parameter(LowBoost).defaultRaw,
            parameter(MidFreq).defaultRaw, parameter(MidCut).defaultRaw,
            parameter(HiFreq).defaultRaw,  parameter(HiBoost).defaultRaw};
}

bool setEqualiserControl(EqualiserNetwork::Controls& controls, int productIndex, float raw)
{
    using namespace TarvelParameters;
    // Any index outside the six equaliser parameters returns false and leaves the controls
    // untouched.
    switch (productIndex)
    {
    case LowFreq:
        controls.lowFreq = raw;
        return true;
    case LowBoost:
        controls.lowBoost = raw;
        return true;
    case MidFreq:
        controls.midFreq = raw;
        return true;
    case MidCut:
        controls.midCut = raw;
        return true;
    case HiFreq:
        controls.hiFreq = raw;
        return true;
    case HiBoost:
        controls.hiBoost = raw;
        return true;
    default:
        return false;
    }
}

namespace
{
// The roots of a polynomial of the given degree held in the network's fixed storage; returns
// 1 / its leading coefficient.
template <int Degree>
double rootsOfDegree(const EqualiserNetwork::Polynomial& polynomial, std::complex<double>* roots)
{
    std::array<double, Degree + 1> coefficients;
    // Takes only the low Degree + 1 coefficients; transferFunction leaves every coefficient above
    // its degree at 0.
    std::copy_n(polynomial.begin(), Degree + 1, coefficients.begin());
    std::array<std::complex<double>, Degree> found;
    const double inverseLeading = DSP::polyroots<Degree>(coefficients, found);
    std::copy(found.begin(), found.end(), roots);
    return inverseLeading;
}

double rootsOf(const EqualiserNetwork::Polynomial& polynomial, int degree,
               std::complex<double>* roots)
{
    switch (degree)
    {
    case 6:
        return rootsOfDegree<6>(polynomial, roots);
    case 4:
        return rootsOfDegree<4>(polynomial, roots);
    case 2:
        return rootsOfDegree<2>(polynomial, roots);
    default:
        // Degree 0 has no roots; both polynomials are constants, so gain below becomes
        // numerator[0] / denominator[0].
        return 1.0 / polynomial[0];
    }
}
} // namespace

void designSections(const EqualiserNetwork::Controls& controls, double oversampledRate,
                    SecondOrderSection (&sections)[numSections])
{
    const EqualiserNetwork::TransferFunction tf = EqualiserNetwork::transferFunction(controls);
    std::array<std::complex<double>, 6> zeros, poles;
    const double inverseLeadingA = rootsOf(tf.numerator, tf.degree, zeros.data());
    const double inverseLeadingB = rootsOf(tf.denominator, tf.degree, poles.data());
    // (1 / leading B) / (1 / leading A) = leading A / leading B, which with the roots reproduces A
    // / B.
    const double gain = inverseLeadingB / inverseLeadingA;
    // Zeros and poles share one count because both polynomials have tf.degree. Only the first
    // numRoots entries of each array are filled.
    const auto numRoots = static_cast<size_t>(tf.degree);
    constexpr int perSection = SecondOrderSection::CoefficientCount;
    double cascade[numSections * perSection] = {};
    DSP::zp2sos(cascade, oversampledRate, warpFrequency, zeros.data(), numRoots, poles.data(),
                numRoots, gain, numSections);
    // Copies the flat cascade out, perSection coefficients per section, in SecondOrderSection's
    // index order.
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < perSection; ++k)
            sections[s][k] = cascade[s * perSection + k];
}

} // namespace QBK::TarvelModel
