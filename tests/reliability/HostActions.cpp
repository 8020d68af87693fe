/*
 * Drives a juce::AudioProcessor the way a plug-in wrapper would, for the reliability tests.
 * prepareLikeHost stops and reconfigures the processor, automateParameters pushes random host
 * values, and fillSignal writes test input. After processing, allFinite checks the output and
 * DelayedInput supplies what a bypassed block must return. DelayedInput keeps one ring of `delay`
 * samples per channel with one shared position, so reset must come first with the channel count,
 * and advance must then see every block in order. The templates are defined here and explicitly
 * instantiated for float and double at the end.
 */
#include "HostActions.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace Reliability
{

bool prepareLikeHost(juce::AudioProcessor& processor, const AudioConfig& config)
{
    // Releasing first means the layout and precision change on a stopped processor. prepareToPlay
    // comes last so it sees the new layout, precision, rate and block size.
    processor.releaseResources();
    // Only a channel count of 1 gives mono; any other count gets stereo, and input and output
    // always use the same set.
    const auto set =
        config.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    // A refused layout returns before precision or rate are set, which leaves the processor
    // released.
    if (!processor.setBusesLayout(layout))
        return false;
    processor.setProcessingPrecision(config.doublePrecision
                                         ? juce::AudioProcessor::doublePrecision
                                         : juce::AudioProcessor::singlePrecision);
    processor.setRateAndBufferSizeDetails(config.sampleRate, config.maxBlockSize);
    processor.prepareToPlay(config.sampleRate, config.maxBlockSize);
    return true;
}

void automateParameters(juce::AudioProcessor& processor, RandomHost& random, double probability,
                        HostValues values)
{
    // The probability is drawn once per parameter, so 1.0 sets every parameter and 0.0 sets none.
    for (auto* parameter : processor.getParameters())
        if (random.chance(probability))
            parameter->setValueNotifyingHost(values == HostValues::Sloppy
                                                 ? random.sloppyNormalisedValue()
                                                 : random.normalisedValue());
}

template <typename Sample>
void fillSignal(juce::AudioBuffer<Sample>& buffer, int numSamples, SignalKind kind,
                RandomHost& random)
{
    // This is radians per sample, from almost DC up to 0.5π, which is a quarter of the sample
    // rate. It and the phase are drawn for every kind and shared by all channels.
    const double frequency = random.uniform(0.0001, 0.5) * juce::MathConstants<double>::pi;
    const double phase = random.uniform(0.0, 6.0);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        Sample* samples = buffer.getWritePointer(channel);
        for (int n = 0; n < numSamples; ++n)
        {
            double x = 0.0;
            switch (kind)
            {
            // Count is not a signal, so it falls through with Silence and leaves x at zero.
            case SignalKind::Silence:
            case SignalKind::Count:
                break;
            case SignalKind::Noise:
                x = random.uniform(-1.0, 1.0);
                break;
            case SignalKind::Sine:
                x = std::sin(frequency * n + phase);
                break;
            case SignalKind::Impulses:
                // About one sample in a hundred carries an impulse and the rest are zero.
                x = random.chance(0.01) ? random.uniform(-1.0, 1.0) : 0.0;
                break;
            case SignalKind::DC:
                // In stereo the two channels get opposite polarity.
                x = channel == 0 ? 1.0 : -1.0;
                break;
            case SignalKind::Hot:
                // The swing reaches ten thousand times full scale.
                x = random.uniform(-1.0e4, 1.0e4);
                break;
            case SignalKind::Extreme:
                // The largest values a float can hold: the biggest finite input any host sends.
                x = random.chance(0.5) ? FLT_MAX : -FLT_MAX;
                break;
            case SignalKind::Denormal:
                // Scaled by 1e-40, the values lie below float's smallest normal value, so in float
                // they are subnormal. In double they remain normal.
                x = random.uniform(-1.0, 1.0) * 1.0e-40;
                break;
            }
            samples[n] = static_cast<Sample>(x);
        }
    }
}

// Only the first numSamples of each channel are checked, and the first NaN or infinity returns
// false.
template <typename Sample> bool allFinite(const juce::AudioBuffer<Sample>& buffer, int numSamples)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const Sample* samples = buffer.getReadPointer(channel);
        for (int n = 0; n < numSamples; ++n)
            if (!std::isfinite(samples[n]))
                return false;
    }
    return true;
}

namespace
{
// The processor runs with denormals flushed to zero (as every host's audio thread should), so a
// denormal float sample comes out of the delay line as zero.
template <typename Sample> double flushedToZero(Sample x)
{
    // Any magnitude below the type's smallest normal value becomes zero. A float of 1e-40 gives
    // 0.0, while a double of 1e-40 is kept.
    return std::abs(x) < std::numeric_limits<Sample>::min() ? 0.0 : static_cast<double>(x);
}
} // namespace

void DelayedInput::reset(int channels)
{
    // Every ring starts as `delay` zeros, so the first 32 expected samples after a reset are
    // silence, and any earlier content is dropped.
    rings.assign(static_cast<size_t>(channels), std::vector<double>(delay, 0.0));
    position = 0;
}

template <typename Sample>
void DelayedInput::advance(const juce::AudioBuffer<Sample>& input,
                           juce::AudioBuffer<Sample>& expected, int numSamples)
{
    // Every channel starts from the same position, so the rings stay in step. The buffers need at
    // least as many channels as reset was given.
    const int start = position;
    for (size_t channel = 0; channel < rings.size(); ++channel)
    {
        auto& ring = rings[channel];
        const Sample* in = input.getReadPointer(static_cast<int>(channel));
        Sample* out = expected.getWritePointer(static_cast<int>(channel));
        int p = start;
        for (int n = 0; n < numSamples; ++n)
        {
            // The slot is read before it is overwritten, so each output is the input from `delay`
            // samples earlier. With a 40-sample block from position 0, out[0..31] come from
            // earlier blocks and out[32..39] are in[0..7], written earlier in this same block.
            out[n] = static_cast<Sample>(ring[static_cast<size_t>(p)]);
            ring[static_cast<size_t>(p)] = flushedToZero(in[n]);
            p = (p + 1) % delay;
        }
    }
    // The position advances modulo the delay: starting at 20, a 40-sample block leaves it at 60 %
    // 32 = 28.
    position = (start + numSamples) % delay;
}

// These instantiations provide the float and double versions that callers of the header link
// against.
template void fillSignal(juce::AudioBuffer<float>&, int, SignalKind, RandomHost&);
template void fillSignal(juce::AudioBuffer<double>&, int, SignalKind, RandomHost&);
template bool allFinite(const juce::AudioBuffer<float>&, int);
template bool allFinite(const juce::AudioBuffer<double>&, int);
template void DelayedInput::advance(const juce::AudioBuffer<float>&, juce::AudioBuffer<float>&,
                                    int);
template void DelayedInput::advance(const juce::AudioBuffer<double>&, juce::AudioBuffer<double>&,
                                    int);

} // namespace Reliability
