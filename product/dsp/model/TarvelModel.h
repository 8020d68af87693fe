#pragma once

#include "EqualiserNetwork.h"
#include "OversamplingFilters.h"
#include "SecondOrderSection.h"
#include "TarvelParameters.h"

// The parts of the signal chain's model that every implementation of it shares: its constants,
// the decoding of raw parameter values into controls, and the design of the equaliser sections.
// The engine and the reference model the tests hold it to differ only in how they run it.
namespace QBK::TarvelModel
{

constexpr double inputScale = 1.0954451133943934; // sqrt(1.2)
constexpr double firstStageDrive = 0.125892541;
constexpr double wetMakeup = 0.354813389;
constexpr double outputScale = 1.0 / 8.701429844;
constexpr double warpFrequency = 1000.0;
// The time constant of the output glides and the length of a section cross-fade.
constexpr double fadeSeconds = 0.05;
// The network is of sixth order: it runs as three second-order sections.
constexpr int numSections = 3;
// The engine's latency in host samples: the interpolator's delay and the decimator's. The dry
// path is delayed as much, so that it meets the wet path in time. Stated here once; the places
// that repeat the number assert it.
constexpr int latency = 2 * Oversampling::hostDelay;

// What "Pow" sets: whether the unit is on (the wet share's target) and its linear output gain.
struct OutputLevel
{
    double power;
    double gain;
};

OutputLevel decodeLevel(float raw);

// The equaliser controls at the parameters' defaults.
EqualiserNetwork::Controls defaultEqualiserControls();

// Stores a raw value into the equaliser control it belongs to. False (and nothing changed) for
// a parameter that is not an equaliser control.
bool setEqualiserControl(EqualiserNetwork::Controls& controls, int productIndex, float raw);

// The network's transfer function as three second-order sections at the oversampled rate,
// bilinear-transformed and warped at warpFrequency. Fixed-size
// storage throughout: it runs on the audio thread whenever a control moves.
void designSections(const EqualiserNetwork::Controls& controls, double oversampledRate,
                    SecondOrderSection (&sections)[numSections]);

} // namespace QBK::TarvelModel
