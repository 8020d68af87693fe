/*
 * A reference engine that works one host sample at a time. setParameter updates glide targets or
 * redesigns the equaliser sections, and prepare sizes histories and filters for the host rate and
 * oversampling factor and then resets. processBlock passes each sample through the dry delay, the
 * interpolator, the crossfaded equaliser and tube stages at the oversampled rate, and the
 * decimator, then mixes wet with dry. Redesigned sections wait in pendingSections until a running
 * crossfade ends.
 */
#include "ReferenceTarvelDsp.h"

#include "Biquad.h"
#include "EqualiserNetwork.h"
#include "FixedFilters.h"
#include "InputGuard.h"
#include "TarvelModel.h"
#include "TarvelTubeTables.h"
#include "TubeLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QBK
{

namespace
{
using TarvelModel::fadeSeconds;
using TarvelModel::firstStageDrive;
using TarvelModel::inputScale;
using TarvelModel::outputScale;
using TarvelModel::wetMakeup;
} // namespace

// The histories are only sized in prepare(); the defaults set here fill targets and controls, and
// prepare() redesigns the sections for the real rate.
ReferenceTarvelDsp::ReferenceTarvelDsp()
    : upsamplerHistory(std::make_unique<DSP::CircularBuffer>()),
      downsamplerHistory(std::make_unique<DSP::CircularBuffer>()),
      dryDelay(std::make_unique<DSP::CircularBuffer>())
{
    applyDefaultParameters();
}

void ReferenceTarvelDsp::applyDefaultParameters()
{
    for (const auto& parameter : TarvelParameters::table)
        setParameter(parameter.productIndex, parameter.defaultRaw);
}

void ReferenceTarvelDsp::setParameter(int index, float value)
{
    switch (index)
    {
    case TarvelParameters::Pow:
    {
        // One control drives both the dry/wet power and the wet gain, each glided separately.
        const TarvelModel::OutputLevel level = TarvelModel::decodeLevel(value);
        smoothedTarget[Power] = level.power;
        smoothedTarget[OutputGain] = level.gain;
        break;
    }
    case TarvelParameters::EQIn:
        smoothedTarget[EqIn] = value;
        break;
    default:
        // Only a control the model accepts and reports as set causes a redesign.
        if (TarvelModel::setEqualiserControl(controls, index, value))
            redesignSections();
        break;
    }
}

void ReferenceTarvelDsp::redesignSections()
{
    // Sections run once per phase, so they are designed at the oversampled rate. They land in
    // pendingSections and take effect only through the crossfade or settle().
    TarvelModel::designSections(controls, settings.sampleRate * oversampling, pendingSections);
    dryGain = EqualiserNetwork::flatGain;
    sectionsPending = true;
}

void ReferenceTarvelDsp::prepare(const DSP::AudioSettings& newSettings)
{
    // Unchanged settings skip every redesign, but reset() still runs, so a repeated prepare()
    // clears the signal state.
    if (!DSP::sameAudioSettings(settings, newSettings))
    {
        settings = newSettings;
        const double sampleRate = settings.sampleRate;
        smoothedCount = 3;
        // One-pole coefficient for a fadeSeconds time constant at the host rate: after fadeSeconds
        // times rate samples a glide has covered 1 - 1/e of its step.
        smoothingCoefficient = 1.0 - std::exp(-1.0 / (fadeSeconds * sampleRate));
        oversampling = Oversampling::factorFor(sampleRate);
        Oversampling::designUpsampler(oversampling, upsamplingTaps);
        Oversampling::designDownsampler(oversampling, downsamplingTaps);
        // The crossfade steps once per phase, so dividing by the factor keeps a full fade at
        // fadeSeconds.
        crossfadeIncrement = 1.0 / (fadeSeconds * sampleRate * oversampling);

        // Histories get the smaller of input and output counts, capped at maxChannels; the dry
        // delay's count then limits numProcessedChannels().
        const int channels = std::clamp(
            std::min(settings.numInputChannels, settings.numOutputChannels), 0, maxChannels);
        DSP::reallocate(upsamplerHistory, channels, Oversampling::tapsPerPhase);
        DSP::reallocate(downsamplerHistory, channels, Oversampling::decimationLength(oversampling));
        // delayed() reads the sample pushed fixedLatency pushes earlier, so dry samples come back
        // that many host samples late.
        DSP::reallocate(dryDelay, channels, fixedLatency);

        designFixedFilters();
        redesignSections();
    }
    reset();
}

// The signal state is empty after a reset, so there is nothing to glide or fade from: the first
// block plays the latest values at once, whatever arrived since the reset.
void ReferenceTarvelDsp::settle()
{
    // Only the three glided values, Power, OutputGain and EqIn, are jumped to their targets.
    std::copy(smoothedTarget, smoothedTarget + 3, smoothedValue);
    std::memcpy(outgoingSections, pendingSections, sizeof(pendingSections));
    std::memcpy(incomingSections, pendingSections, sizeof(pendingSections));
    // Position 1 with all three section sets equal means no fade is running and none is pending.
    crossfadePosition = 1.0;
    sectionsPending = false;
    // Clearing the flag makes the jump happen once per reset.
    startSettled = false;
}

void ReferenceTarvelDsp::designFixedFilters()
{
    const double oversampledRate = settings.sampleRate * oversampling;
    FixedFilters::designCoupling(oversampledRate, couplingFilter);
    FixedFilters::designOutputHighPass(oversampledRate, outputHighPass);

    // The quiescent outputs of our own tables: what the first stage gives at rest, and what
    // the third stage gives when the second stage idles.
    triodeBias = DSP::tubeLookup(TarvelTRIODE1, 0.0);
    pentodeBias = DSP::tubeLookup(TarvelPENTODE, DSP::tubeLookup(TarvelTRIODE2, 0.0));
}

void ReferenceTarvelDsp::reset()
{
    upsamplerHistory->clear();
    downsamplerHistory->clear();
    dryDelay->clear();
    std::memset(outgoingState, 0, sizeof(outgoingState));
    std::memset(incomingState, 0, sizeof(incomingState));
    std::memset(couplingState, 0, sizeof(couplingState));
    std::memset(outputHighPassState, 0, sizeof(outputHighPassState));
    // The next block with samples calls settle() before its first sample.
    startSettled = true;
}

void ReferenceTarvelDsp::clearChannelWetState(int channel)
{
    // Only this channel's wet memory is cleared; its dry delay and the other channels run on
    // untouched.
    upsamplerHistory->clearChannel(channel);
    downsamplerHistory->clearChannel(channel);
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            outgoingState[s][channel][k] = incomingState[s][channel][k] = 0.0;
    couplingState[channel][0] = couplingState[channel][1] = 0.0;
    outputHighPassState[channel] = 0.0;
}

bool ReferenceTarvelDsp::equaliserStateFinite(int channel) const
{
    for (int s = 0; s < numSections; ++s)
        for (int k = 0; k < 2; ++k)
            if (!std::isfinite(outgoingState[s][channel][k]) ||
                !std::isfinite(incomingState[s][channel][k]))
                return false;
    return true;
}

// A block reads and writes only this many channels; further host channels are left unwritten.
int ReferenceTarvelDsp::numProcessedChannels() const
{
    return std::min(
        {settings.numInputChannels, settings.numOutputChannels, dryDelay->numChannels()});
}

void ReferenceTarvelDsp::upsample(int channel, double x, double* phases)
{
    // store() puts x in the current slot without advancing, so newest[-j] reaches back
    // tapsPerPhase samples including x. Each phase applies its own row of taps to that same
    // history, and advance() moves on afterwards.
    upsamplerHistory->store(channel, x);
    const double* newest = upsamplerHistory->newest(channel);
    for (int p = 0; p < oversampling; ++p)
    {
        double sum = 0.0;
        for (int j = 0; j < Oversampling::tapsPerPhase; ++j)
            sum += upsamplingTaps[p][j] * newest[-j];
        phases[p] = sum;
    }
    upsamplerHistory->advance(channel);
}

double ReferenceTarvelDsp::decimate(int channel, const double* phases)
{
    DSP::CircularBuffer& history = *downsamplerHistory;
    const int order = Oversampling::filterOrder(oversampling);
    // Tap 0 meets the sample about to be overwritten.
    const double* oldest = history.oldest(channel);
    double y = 0.0;
    // The taps read the history back from the oldest sample before the new phases are pushed, so
    // this sample's phases enter only later outputs.
    for (int k = 0; k <= order; ++k)
        y += downsamplingTaps[k] * oldest[-k];
    for (int p = 0; p < oversampling; ++p)
        history.push(channel, phases[p]);
    return y;
}

void ReferenceTarvelDsp::advanceCrossfade()
{
    // Clamped at 1; with nothing pending the fade rests there and only the incoming sections are
    // heard.
    crossfadePosition = std::min(crossfadePosition + crossfadeIncrement, 1.0);
    // At the end of a fade a pending design starts the next one. Incoming sections and their state
    // become outgoing, the pending design starts from zeroed state, and the position restarts at
    // 0. A design arriving mid-fade therefore waits its turn.
    if (crossfadePosition == 1.0 && sectionsPending)
    {
        sectionsPending = false;
        crossfadePosition = 0.0;
        std::memcpy(outgoingSections, incomingSections, sizeof(incomingSections));
        std::memcpy(incomingSections, pendingSections, sizeof(pendingSections));
        std::memcpy(outgoingState, incomingState, sizeof(incomingState));
        std::memset(incomingState, 0, sizeof(incomingState));
    }
}

double ReferenceTarvelDsp::wetChain(double sample, int channel)
{
    const double x = sample * inputScale;

    double yA = x, yB = x;
    for (int s = 0; s < numSections; ++s)
    {
        yA = DSP::runSection(outgoingSections[s], outgoingState[s][channel], yA);
        yB = DSP::runSection(incomingSections[s], incomingState[s][channel], yB);
    }
    // Both section sets run on every phase, so the outgoing state stays current until it is faded
    // out.
    const double eq = yA + (yB - yA) * crossfadePosition;
    const double plain = x * dryGain;
    // EqIn glides between the unequalised signal scaled by dryGain, the network's flat gain, and
    // the equalised one, so EQ out and EQ in at rest share a level.
    const double m = plain + (eq - plain) * smoothedValue[EqIn];

    // Subtracting the rest outputs makes silence give zero out of the first and third stages.
    const double t1 = DSP::tubeLookup(TarvelTRIODE1, m * firstStageDrive) - triodeBias;
    const double c1 = DSP::runSection(couplingFilter, couplingState[channel], t1);
    const double t2 = DSP::tubeLookup(TarvelTRIODE2, c1);
    const double t3 = DSP::tubeLookup(TarvelPENTODE, t2) - pentodeBias;

    double& z = outputHighPassState[channel];
    using C = SecondOrderSection::Coefficient;
    // First-order high-pass in transposed direct form II, with one state value per channel.
    const double o = outputHighPass[C::B0] * t3 + z;
    z = outputHighPass[C::B1] * t3 - outputHighPass[C::A1] * o;
    return o * outputScale;
}

template <typename Sample>
void ReferenceTarvelDsp::processBlock(int numSamples, const Sample* const* inputs,
                                      Sample* const* outputs)
{
    const int channels = numProcessedChannels();
    double dry[maxChannels];
    double phases[maxChannels][Oversampling::maxFactor];
    // The jump happens only on a block with samples, so empty blocks after a reset leave it
    // pending.
    if (numSamples > 0 && startSettled)
        settle();

    for (int n = 0; n < numSamples; ++n)
    {
        // The glides step once per host sample before any channel, so every channel at sample n
        // sees the same values.
        for (int k = 0; k < 3; ++k)
            smoothedValue[k] += (smoothedTarget[k] - smoothedValue[k]) * smoothingCoefficient;

        for (int c = 0; c < channels; ++c)
        {
            const double x = static_cast<double>(inputs[c][n]);
            // Read before push, so the dry output trails the input by the delay length; the dry
            // path stores finiteOrSilence(x) while the wet path gets wetInput(x).
            dry[c] = dryDelay->delayed(c);
            dryDelay->push(c, InputGuard::finiteOrSilence(x));
            upsample(c, InputGuard::wetInput(x), phases[c]);
        }

        for (int p = 0; p < oversampling; ++p)
        {
            // One crossfade step per phase, shared by all channels, so the channels change
            // sections together.
            advanceCrossfade();
            for (int c = 0; c < channels; ++c)
                phases[c][p] = wetChain(phases[c][p], c);
        }

        for (int c = 0; c < channels; ++c)
        {
            double wet = decimate(c, phases[c]) * smoothedValue[OutputGain] * wetMakeup;
            // The input guard keeps non-numbers out; should the filters' state still turn
            // non-finite, it would stay so for good and silence the track: drop the wet path's
            // memory so it recovers at once. The tube lookups turn a NaN into an end of the
            // curve, so the equaliser's state is where it shows.
            if (!std::isfinite(wet) || !equaliserStateFinite(c))
            {
                clearChannelWetState(c);
                wet = 0.0;
            }
            // Power 0 gives dry only and 1 gives wet only; the wet signal already carries
            // OutputGain and wetMakeup.
            const double out = dry[c] + (wet - dry[c]) * smoothedValue[Power];
            outputs[c][n] = static_cast<Sample>(out);
        }
    }
}

template <typename Sample>
void ReferenceTarvelDsp::processBypassedBlock(int numSamples, const Sample* const* inputs,
                                              Sample* const* outputs)
{
    const int channels = numProcessedChannels();
    for (int n = 0; n < numSamples; ++n)
        for (int c = 0; c < channels; ++c)
        {
            const double x = static_cast<double>(inputs[c][n]);
            // Bypass keeps feeding the dry delay, so latency stays the same and the delay holds
            // recent audio when processing resumes.
            const double delayed = dryDelay->delayed(c);
            dryDelay->push(c, InputGuard::finiteOrSilence(x));
            outputs[c][n] = static_cast<Sample>(delayed);
        }
}

void ReferenceTarvelDsp::process(int numSamples, const float* const* inputs, float* const* outputs)
{
    // Both precisions share one template that converts each sample to double and back.
    processBlock(numSamples, inputs, outputs);
}

void ReferenceTarvelDsp::process(int numSamples, const double* const* inputs,
                                 double* const* outputs)
{
    processBlock(numSamples, inputs, outputs);
}

void ReferenceTarvelDsp::processBypassed(int numSamples, const float* const* inputs,
                                         float* const* outputs)
{
    processBypassedBlock(numSamples, inputs, outputs);
}

void ReferenceTarvelDsp::processBypassed(int numSamples, const double* const* inputs,
                                         double* const* outputs)
{
    processBypassedBlock(numSamples, inputs, outputs);
}

} // namespace QBK
