#pragma once

#include <cstdint>
#include <random>

namespace Reliability
{

// One run of a host between two preparations.
struct AudioConfig
{
    double sampleRate = 48000.0;
    int maxBlockSize = 512;
    int channels = 2;
    bool doublePrecision = false;
};

// What an input block holds. The levels go far beyond full scale on purpose: a finite input of
// any size must give a finite output.
enum class SignalKind
{
    Silence,
    Noise,
    Sine,
    Impulses,
    DC,
    Hot,
    Extreme,
    Denormal,
    Count
};

// The random choices a host makes, from one seed, so a run can be replayed.
class RandomHost
{
public:
    explicit RandomHost(std::uint64_t seed) : engine(seed) {}

    // Between 1 and `maximum`, with 0, 1, the maximum and primes far more often than chance.
    int blockSize(int maximum);

    // A sample rate from 22050 to 384000 Hz (the usual ones, and odd ones), a maximum block
    // size from 1 to 8192, mono or stereo, single or double precision.
    AudioConfig audioConfig();

    // A normalised value inside 0 ... 1, the ends far more often than chance.
    float normalisedValue();
    // The same, but sometimes a little outside 0 ... 1: not every host clamps what it sends.
    float sloppyNormalisedValue();

    SignalKind signalKind();

    bool chance(double probability);
    int integer(int lowest, int highest);
    double uniform(double lowest, double highest);

    std::mt19937_64 engine;
};

} // namespace Reliability
