/*
 * Draws every random choice of a simulated host from one std::mt19937_64, so a seed fixes the
 * whole sequence of choices. chance, integer and uniform wrap the standard distributions. The
 * other methods build only on these three, biasing block sizes and normalised values towards their
 * edges.
 */
#include "RandomHost.h"

#include <algorithm>
#include <iterator>

namespace Reliability
{

namespace
{
// Primes miss every power-of-two assumption a block loop might make.
constexpr int primeBlockSizes[] = {2, 3, 5, 7, 13, 31, 61, 127, 257, 509, 1021, 2039, 4093, 8191};
// Picked four times in five; otherwise any rate in the same span is drawn.
constexpr double usualRates[] = {22050.0, 32000.0,  44100.0,  48000.0,  88200.0,
                                 96000.0, 176400.0, 192000.0, 352800.0, 384000.0};
constexpr int usualBlockSizes[] = {1, 16, 64, 441, 480, 512, 1024, 2048, 4096, 8192};
} // namespace

bool RandomHost::chance(double probability)
{
    return std::bernoulli_distribution(probability)(engine);
}

int RandomHost::integer(int lowest, int highest)
{
    return std::uniform_int_distribution<int>(lowest, highest)(engine);
}

double RandomHost::uniform(double lowest, double highest)
{
    return std::uniform_real_distribution<double>(lowest, highest)(engine);
}

int RandomHost::blockSize(int maximum)
{
    // Ten equal cases: 0, 1 and the maximum each come a tenth of the time, a prime a fifth, and
    // any size from 1 up the remaining half.
    switch (integer(0, 9))
    {
    case 0:
        return 0;
    case 1:
        // With a maximum of 0 this gives 0, not 1.
        return std::min(1, maximum);
    case 2:
        return maximum;
    case 3:
    case 4:
    {
        const auto end =
            std::upper_bound(std::begin(primeBlockSizes), std::end(primeBlockSizes), maximum);
        const auto count = static_cast<int>(end - std::begin(primeBlockSizes));
        // upper_bound keeps the primes up to the maximum. With 100 that is the first seven, 2 to
        // 61. With a maximum below 2 none are kept, and the maximum itself is returned.
        return count == 0 ? maximum : primeBlockSizes[integer(0, count - 1)];
    }
    default:
        // std::max keeps the range valid when the maximum is below 1.
        return integer(1, std::max(1, maximum));
    }
}

AudioConfig RandomHost::audioConfig()
{
    AudioConfig config;
    config.sampleRate = chance(0.8) ? usualRates[integer(0, std::size(usualRates) - 1)]
                                    : uniform(22050.0, 384000.0);
    config.maxBlockSize = chance(0.8) ? usualBlockSizes[integer(0, std::size(usualBlockSizes) - 1)]
                                      : integer(1, 8192);
    config.channels = integer(1, 2);
    config.doublePrecision = chance(0.5);
    return config;
}

float RandomHost::normalisedValue()
{
    switch (integer(0, 9))
    {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    default:
        return static_cast<float>(uniform(0.0, 1.0));
    }
}

float RandomHost::sloppyNormalisedValue()
{
    return chance(0.1) ? static_cast<float>(uniform(-0.2, 1.2)) : normalisedValue();
}

SignalKind RandomHost::signalKind()
{
    return static_cast<SignalKind>(integer(0, static_cast<int>(SignalKind::Count) - 1));
}

} // namespace Reliability
