/*
 * Turns raw parameter values into what the engine works with. The output level becomes an on/off
 * switch and a linear gain. The six equaliser controls become fields of the network's Controls.
 * Those controls become biquad sections at the oversampled rate. designSections takes the
 * network's analogue transfer function, finds the roots of its numerator and denominator, and
 * passes the zeros, the poles and a gain to zp2sos.
 */
#include "TarvelModel.h"

#include "PolyRoots.h"
#include "Zp2Sos.h"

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

// Raw maps linearly onto levelMinimumDb .. levelMaximumDb: raw 0.5 gives 0 dB (gain 1.0) and raw 1
// gives +10 dB (about 3.162). The first member drops to 0 below levelOffBelow, so raw 0 still
// yields a gain of about 0.316 but the level is switched off.
OutputLevel decodeLevel(float raw)
{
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

// Returns false for Pow, EQIn or any other index outside the six equaliser controls, and leaves
// controls untouched; EqualiserCascade::setControl redesigns only when this returns true.
bool setEqualiserControl(EqualiserNetwork::Controls& controls, int productIndex, float raw)
{
    using namespace TarvelParameters;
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

void designSections(const EqualiserNetwork::Controls& controls, double oversampledRate,
                    double (&sections)[numSections][5])
{
    const EqualiserNetwork::TransferFunction tf = EqualiserNetwork::transferFunction(controls);
    std::array<std::complex<double>, 6> zeros, poles;
    const double inverseLeadingA = DSP::polyroots<6>(tf.numerator, zeros);
    const double inverseLeadingB = DSP::polyroots<6>(tf.denominator, poles);
    // zp2sos receives only roots, so the two polynomials' scale travels separately as the ratio of
    // the values polyroots returns.
    const double gain = inverseLeadingB / inverseLeadingA;
    DSP::zp2sos(&sections[0][0], oversampledRate, warpFrequency, zeros.data(), zeros.size(),
                poles.data(), poles.size(), gain);
}

} // namespace QBK::TarvelModel
