/*
 * Runs the tube model's wet path over pairs of channels and mixes it with a delayed dry signal.
 * Parameter changes reach the glide (power, gain, EQ-in) or, through TarvelModel, new equaliser
 * sections that wait in the crossfade's pending slot. prepareToPlay redesigns the oversampling
 * filters, fixed filters and histories only when the audio settings change. process takes channels
 * two at a time: it packs their filter state into per-lane layout, loads their circular histories
 * into a linear workspace, and runs chunks of up to WetPath::maxChunk samples through the
 * upsample, shape, decimate and mix kernels. After each pair it commits the histories and unpacks
 * the state. Every pair starts from the same glide and fade values, and the values left after the
 * last pair are kept.
 */
#include "TarvelDsp.h"

#include "EqualiserNetwork.h"
#include "FixedFilters.h"
#include "ScopedFlushToZero.h"
#include "TarvelModel.h"
#include "TarvelTubeTables.h"
#include "TubeLookup.h"
#include "WetPathSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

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

TarvelDsp::TarvelDsp(BaseProcessor* owner)
    : BaseDsp(owner), upsamplerHistory(std::make_unique<DSP::CircularBuffer>()),
      downsamplerHistory(std::make_unique<DSP::CircularBuffer>()),
      dryDelay(std::make_unique<DSP::CircularBuffer>())
{
    latency = fixedLatency;
    // fastestKernels tries AVX-512, then AVX2 with FMA, and falls back to the baseline set.
    kernels = &WetPath::fastestKernels();
    applyDefaultParameters();
}

void TarvelDsp::applyDefaultParameters()
{
    // Each default goes through parameterChanged, so the glide, the equaliser controls and the
    // pending sections all match the parameter table.
    for (const auto& parameter : TarvelParameters::table)
        parameterChanged(parameter.productIndex, parameter.defaultRaw);
}

void TarvelDsp::parameterChanged(int index, float value)
{
    switch (index)
    {
    case TarvelParameters::Pow:
    {
        const TarvelModel::OutputLevel level = TarvelModel::decodeLevel(value);
        glide.setPower(level.power);
        glide.setGain(level.gain);
        break;
    }
    case TarvelParameters::EQIn:
        glide.setEqIn(value);
        break;
    default:
        // Sections are redesigned only when setEqualiserControl returns true.
        if (TarvelModel::setEqualiserControl(controls, index, value))
            setEQparams();
        break;
    }
}

void TarvelDsp::setEQparams()
{
    // The sections run at the oversampled rate, where shaping happens. They go to the pending
    // slot, and fade.pending hands them to the crossfade.
    TarvelModel::designSections(controls, sampleRate * oversampling, fade.pendingSections);
    dryGain = EqualiserNetwork::flatGain;
    fade.pending = true;
}

bool TarvelDsp::useInstructionSet(WetPath::InstructionSet instructionSet)
{
    const WetPath::KernelSet* chosen =
        instructionSet == WetPath::InstructionSet::Baseline  ? &WetPath::baselineKernels()
        : instructionSet == WetPath::InstructionSet::Avx2Fma ? WetPath::avx2FmaKernels()
                                                             : WetPath::avx512Kernels();
    // avx2FmaKernels and avx512Kernels return null when the CPU lacks any required feature; the
    // current set then stays in use. The baseline set is never null.
    if (chosen == nullptr)
        return false;
    kernels = chosen;
    // The chosen set computes the biases into wetSetup itself, so they are recomputed on every
    // switch.
    kernels->computeBiases(wetSetup);
    return true;
}

void TarvelDsp::prepareToPlay(double newSampleRate, int newSamplesPerBlock, int newNumInputChannels,
                              int newNumOutputChannels)
{
    // Only a change in rate, block size or channel counts redoes the preparation below; otherwise
    // only the signal state is reset.
    returnedToDefaults =
        !DSP::sameAudioSettings(audioSettings(), {newSampleRate, newSamplesPerBlock,
                                                  newNumInputChannels, newNumOutputChannels});
    if (returnedToDefaults)
    {
        BaseDsp::prepareToPlay(newSampleRate, newSamplesPerBlock, newNumInputChannels,
                               newNumOutputChannels);
        glide.prepare(sampleRate);
        // From the header's bands: 44100 Hz gives 4, 96000 Hz gives 2, and 192000 Hz gives 1.
        oversampling = Oversampling::factorFor(sampleRate);
        Oversampling::designUpsampler(oversampling, upsamplingTaps);
        Oversampling::designDownsampler(oversampling, downsamplingTaps);
        // The fade advances once per oversampled sample. At 48 kHz and 4x that is 192000 steps per
        // second, so it takes fadeSeconds * 192000 steps.
        fade.increment = 1.0 / (fadeSeconds * sampleRate * oversampling);

        const int channels =
            std::clamp(std::min(numInputChannels, numOutputChannels), 0, maxChannels);
        DSP::reallocate(upsamplerHistory, channels, Oversampling::tapsPerPhase);
        // The decimator's window holds 32 * factor + 1 samples, for example 129 at 4x, which is
        // maxDecimationTaps.
        DSP::reallocate(downsamplerHistory, channels, 32 * oversampling + 1);
        // A delay of fixedLatency aligns the dry and bypassed signals with the reported latency.
        DSP::reallocate(dryDelay, channels, fixedLatency);

        designFixedFilters();
        // configureWetPath reads the coupling and high-pass designs, so it must follow
        // designFixedFilters. Defaults are applied last, so their sections are designed at the new
        // rate.
        configureWetPath();
        applyDefaultParameters();
    }

    glide.settle();
    // Both section slots start as the pending design at full position, and startSettled makes the
    // first process call settle() before any audio runs.
    clearSignalState();
    std::memcpy(fade.outgoing, fade.pendingSections, sizeof(fade.pendingSections));
    std::memcpy(fade.incoming, fade.pendingSections, sizeof(fade.pendingSections));
    fade.position = 1.0;
    fade.pending = true;
    startSettled = true;
}

// The signal state is empty after a preparation, so there is nothing to glide or fade from: the
// first block plays the latest values at once, whatever arrived since the preparation.
void TarvelDsp::settle()
{
    glide.settle();
    std::memcpy(fade.outgoing, fade.pendingSections, sizeof(fade.pendingSections));
    std::memcpy(fade.incoming, fade.pendingSections, sizeof(fade.pendingSections));
    fade.position = 1.0;
    // Unlike prepareToPlay, nothing is left pending, because both slots already hold the latest
    // sections.
    fade.pending = false;
    startSettled = false;
}

void TarvelDsp::designFixedFilters()
{
    // Like the equaliser, these filters run at the oversampled rate.
    const double oversampledRate = sampleRate * oversampling;
    FixedFilters::designCoupling(oversampledRate, couplingFilter);
    FixedFilters::designOutputHighPass(oversampledRate, outputHighPass);

    // The quiescent outputs of our own tables: what the first stage gives at rest, and what
    // the third stage gives when the second stage idles.
    triodeBias = DSP::tubeLookup(TarvelTRIODE1, 0.0);
    // When the first stage idles, the second stage's output feeds the pentode table.
    pentodeBias = DSP::tubeLookup(TarvelPENTODE, DSP::tubeLookup(TarvelTRIODE2, 0.0));
}

void TarvelDsp::configureWetPath()
{
    WetPath::configure(wetSetup, oversampling, upsamplingTaps, downsamplingTaps, couplingFilter,
                       outputHighPass, {inputScale, firstStageDrive, outputScale});
    // computeBiases reads the configured setup, so it runs after configure.
    kernels->computeBiases(wetSetup);
}

void TarvelDsp::clearSignalState()
{
    upsamplerHistory->clear();
    downsamplerHistory->clear();
    dryDelay->clear();
    std::memset(outgoingState, 0, sizeof(outgoingState));
    std::memset(incomingState, 0, sizeof(incomingState));
    std::memset(couplingState, 0, sizeof(couplingState));
    std::memset(outputHighPassState, 0, sizeof(outputHighPassState));
}

int TarvelDsp::numProcessedChannels() const
{
    // dryDelay's channel count caps this, so channels that were never allocated are not processed.
    return std::min({numInputChannels, numOutputChannels, dryDelay->numChannels});
}

void TarvelDsp::advanceCrossfade()
{
    // When stepCrossfade returns true, the incoming sections' state takes the outgoing slot and
    // the incoming state restarts from zero.
    if (WetPath::stepCrossfade(fade))
    {
        std::memcpy(outgoingState, incomingState, sizeof(incomingState));
        std::memset(incomingState, 0, sizeof(incomingState));
    }
}

WetPath::PairState TarvelDsp::packState(int first, int lanes) const
{
    // Turns the [section][channel][k] layout into [section][k][lane], so one vector holds the same
    // coefficient slot for both channels of the pair.
    WetPath::PairState state;
    for (int lane = 0; lane < lanes; ++lane)
    {
        const int c = first + lane;
        for (int s = 0; s < numSections; ++s)
            for (int k = 0; k < 2; ++k)
            {
                state.outgoing[s][k][lane] = outgoingState[s][c][k];
                state.incoming[s][k][lane] = incomingState[s][c][k];
            }
        for (int k = 0; k < 2; ++k)
            state.coupling[k][lane] = couplingState[c][k];
        state.highPass[lane] = outputHighPassState[c];
    }
    return state;
}

void TarvelDsp::unpackState(const WetPath::PairState& state, int first, int lanes)
{
    for (int lane = 0; lane < lanes; ++lane)
    {
        const int c = first + lane;
        for (int s = 0; s < numSections; ++s)
            for (int k = 0; k < 2; ++k)
            {
                outgoingState[s][c][k] = state.outgoing[s][k][lane];
                incomingState[s][c][k] = state.incoming[s][k][lane];
            }
        for (int k = 0; k < 2; ++k)
            couplingState[c][k] = state.coupling[k][lane];
        outputHighPassState[c] = state.highPass[lane];
    }
}

namespace
{
// A circular buffer at rest holds its samples oldest first from the write position on; these
// copy one channel's history to or from one lane of a pair buffer, oldest first.
void readHistory(const DSP::CircularBuffer& history, int channel, int count, double* pairs,
                 int lane)
{
    // The read runs straight from writeIndex for `count` values without wrapping. This holds
    // because writeHistory stores every sample twice, at k and at k + length.
    const double* oldest = history.data[channel].data() + history.writeIndex[channel];
    for (int k = 0; k < count; ++k)
        pairs[2 * k + lane] = oldest[k];
}

void writeHistory(DSP::CircularBuffer& history, int channel, const double* pairs, int lane)
{
    double* data = history.data[channel].data();
    const int length = history.length;
    for (int k = 0; k < length; ++k)
        data[k] = data[k + length] = pairs[2 * k + lane];
    history.writeIndex[channel] = 0;
}

void clearLane(double* pairs, int count, int lane)
{
    for (int k = 0; k < count; ++k)
        pairs[2 * k + lane] = 0.0;
}

// The outgoing sections are checked only when the shape kernel reported running them.
bool laneFinite(const WetPath::PairState& state, int lane, bool checkOutgoing)
{
    for (int s = 0; s < TarvelDsp::numSections; ++s)
        for (int k = 0; k < 2; ++k)
            if (!std::isfinite(state.incoming[s][k][lane]) ||
                (checkOutgoing && !std::isfinite(state.outgoing[s][k][lane])))
                return false;
    return true;
}

void clearLaneState(WetPath::PairState& state, int lane)
{
    for (int s = 0; s < TarvelDsp::numSections; ++s)
        for (int k = 0; k < 2; ++k)
            state.outgoing[s][k][lane] = state.incoming[s][k][lane] = 0.0;
    state.coupling[0][lane] = state.coupling[1][lane] = 0.0;
    state.highPass[lane] = 0.0;
}
} // namespace

void TarvelDsp::loadHistories(const PairRun& run)
{
    Workspace& w = workspace;
    // That is 32 * factor + 1 samples, which matches the length given to reallocate in
    // prepareToPlay.
    const int window = downsamplerHistory->length;
    constexpr int history = WetPath::inputHistory;
    for (int lane = 0; lane < 2; ++lane)
    {
        if (lane >= run.lanes) // a mono pair's second lane stays silent
        {
            clearLane(w.upsamplerInput, Workspace::inputLength, lane);
            clearLane(w.dryInput, Workspace::inputLength, lane);
            clearLane(w.decimatorInput, window, lane);
            continue;
        }
        const int c = run.first + lane;
        readHistory(*upsamplerHistory, c, Workspace::upsamplerWindow, w.upsamplerInput, lane);
        readHistory(*dryDelay, c, history, w.dryInput, lane);
        readHistory(*downsamplerHistory, c, window, w.decimatorInput, lane);
    }
}

// The front of each work buffer, as the circular buffer's whole history.
void TarvelDsp::commitHistories(const PairRun& run)
{
    const Workspace& w = workspace;
    for (int lane = 0; lane < run.lanes; ++lane)
    {
        const int c = run.first + lane;
        writeHistory(*upsamplerHistory, c, w.upsamplerInput, lane);
        writeHistory(*dryDelay, c, w.dryInput, lane);
        writeHistory(*downsamplerHistory, c, w.decimatorInput, lane);
    }
}

// After a chunk of `count` host samples: the samples that the next chunk looks back on move to
// the front.
void TarvelDsp::shiftHistories(int count)
{
    Workspace& w = workspace;
    std::memmove(w.upsamplerInput, w.upsamplerInput + 2 * count,
                 sizeof(double) * 2 * Workspace::upsamplerWindow);
    std::memmove(w.dryInput, w.dryInput + 2 * count, sizeof(double) * 2 * WetPath::inputHistory);
    std::memmove(w.decimatorInput, w.decimatorInput + 2 * oversampling * count,
                 sizeof(double) * 2 * downsamplerHistory->length);
}

void TarvelDsp::clearLaneHistories(int lane)
{
    clearLane(workspace.upsamplerInput, Workspace::upsamplerWindow, lane);
    clearLane(workspace.decimatorInput, downsamplerHistory->length, lane);
}

template <typename Sample>
void TarvelDsp::appendInputs(const PairRun& run, int start, int count, const Sample* const* inputs)
{
    Workspace& w = workspace;
    // New samples go right after the look-back window, interleaved: lane 0 at even indices and
    // lane 1 at odd.
    double* up = w.upsamplerInput + 2 * Workspace::upsamplerWindow;
    double* dry = w.dryInput + 2 * WetPath::inputHistory;
    for (int lane = 0; lane < run.lanes; ++lane)
    {
        const Sample* in = inputs[run.first + lane] + start;
        for (int i = 0; i < count; ++i)
            up[2 * i + lane] = dry[2 * i + lane] = static_cast<double>(in[i]);
    }
    // A mono pair's second lane gets zeros, so the kernels, which always work on two lanes, see
    // silence there.
    if (run.lanes < 2)
        for (int i = 0; i < count; ++i)
            up[2 * i + 1] = dry[2 * i + 1] = 0.0;
}

template <typename Sample>
void TarvelDsp::writeOutputs(const PairRun& run, int start, int count, int glideOffset,
                             Sample* const* outputs)
{
    const Workspace& w = workspace;
    // dryInput starts 32 samples back, so its i-th pair is the input delayed by 32.
    const WetPath::MixJob job{w.dryInput, w.decimated, w.wetGain + glideOffset,
                              w.power + glideOffset, count};
    Sample* left = outputs[run.first] + start;
    // A null right pointer makes the mix write only lane 0.
    Sample* right = run.lanes > 1 ? outputs[run.first + 1] + start : nullptr;
    if constexpr (std::is_same_v<Sample, float>)
        kernels->mixFloat(job, left, right);
    else
        kernels->mixDouble(job, left, right);
}

template <typename Sample>
void TarvelDsp::processChunk(PairRun& run, int start, int count, int glideOffset,
                             const Sample* const* inputs, Sample* const* outputs)
{
    Workspace& w = workspace;
    appendInputs(run, start, count, inputs);
    // These snapshots let a chunk that meets a non-finite value start over from its original state
    // and fade.
    const WetPath::PairState stateAtStart = run.state;
    const WetPath::Crossfade fadeAtStart = run.fade;

    bool ranOutgoing;
    {
        DSP::ScopedFlushToZero flush;
        // The kernel looks back 32 inputs, not 33.
        kernels->upsample(wetSetup, w.upsamplerInput + 2, count, w.upsampled);
        const WetPath::ShapeJob job{&wetSetup,
                                    w.upsampled,
                                    w.decimatorInput + 2 * downsamplerHistory->length,
                                    w.eqIn + glideOffset,
                                    count,
                                    dryGain,
                                    &run.fade,
                                    &run.state};
        // shape reports whether the outgoing sections ran, which decides whether laneFinite checks
        // them.
        ranOutgoing = kernels->shape(job);
    }

    // A non-finite input stays in the equaliser's state for good (the tube stages turn it into
    // an end of their curves, so the output would just go quiet): drop that channel's wet
    // state at the host sample where it appears, so it recovers as soon as the input does.
    // Nothing has been written yet, so a chunk that meets one runs again sample by sample.
    bool mended[2] = {false, false};
    for (int lane = 0; lane < run.lanes; ++lane)
        mended[lane] = !laneFinite(run.state, lane, ranOutgoing);
    if (mended[0] || mended[1])
    {
        // Each rerun has count 1 and glideOffset + i, so it reads the i-th glide values. A
        // single-sample chunk never recurses again.
        if (count > 1)
        {
            run.state = stateAtStart;
            run.fade = fadeAtStart;
            for (int i = 0; i < count; ++i)
                processChunk(run, start + i, 1, glideOffset + i, inputs, outputs);
            return;
        }
        for (int lane = 0; lane < run.lanes; ++lane)
            if (mended[lane])
                clearLaneState(run.state, lane);
    }

    {
        DSP::ScopedFlushToZero flush;
        kernels->decimate(wetSetup, w.decimatorInput, count, w.decimated);
    }
    for (int lane = 0; lane < run.lanes; ++lane)
        if (mended[lane])
            w.decimated[lane] = 0.0;
    writeOutputs(run, start, count, glideOffset, outputs);
    shiftHistories(count);
    for (int lane = 0; lane < run.lanes; ++lane)
        if (mended[lane])
            clearLaneHistories(lane);
}

template <typename Sample>
void TarvelDsp::process(int numSamples, const Sample* const* inputs, Sample* const* outputs)
{
    const int channels = numProcessedChannels();
    if (numSamples <= 0)
        return;
    // startSettled is set only by prepareToPlay.
    if (startSettled)
        settle();
    if (channels == 0)
    {
        // With nothing to process, the glide and the crossfade still advance by the block's
        // length: numSamples * oversampling fade steps, one per oversampled sample.
        glide.advance(numSamples);
        for (int n = 0; n < numSamples * oversampling; ++n)
            advanceCrossfade();
        return;
    }

    // Each pair runs the whole block from the same glides and fade, and ends at the same ones.
    const WetPath::Crossfade fadeAtStart = fade;
    PairRun run{};
    for (int first = 0; first < channels; first += 2)
    {
        run.first = first;
        run.lanes = std::min(2, channels - first);
        // Every pair restarts from the block's starting fade and glide, so all pairs follow
        // identical parameter trajectories.
        run.fade = fadeAtStart;
        run.state = packState(run.first, run.lanes);
        run.glide = glide.values();
        loadHistories(run);
        for (int start = 0; start < numSamples; start += WetPath::maxChunk)
        {
            const int count = std::min(WetPath::maxChunk, numSamples - start);
            Workspace& w = workspace;
            // This fills the workspace's power, wet gain and EQ-in arrays for `count` samples and
            // advances run.glide.
            glide.run(run.glide, count, wetMakeup, w.power, w.wetGain, w.eqIn);
            processChunk(run, start, count, 0, inputs, outputs);
        }
        commitHistories(run);
        unpackState(run.state, run.first, run.lanes);
    }
    // After the loop, run holds the last pair's end values. These equal every pair's end values,
    // since all pairs began from the same ones.
    glide.commit(run.glide);
    fade = run.fade;
}

template <typename Sample>
void TarvelDsp::processBypassed(int numSamples, const Sample* const* inputs, Sample* const* outputs)
{
    const int channels = numProcessedChannels();
    for (int n = 0; n < numSamples; ++n)
        for (int c = 0; c < channels; ++c)
        {
            const double x = static_cast<double>(inputs[c][n]);
            // The delayed sample is read before the push, so the output lags the input by the
            // buffer's length.
            const double delayed = dryDelay->delayed(c);
            dryDelay->push(c, x);
            outputs[c][n] = static_cast<Sample>(delayed);
        }
}

void TarvelDsp::processFloat(int numSamples, const float* const* inputs, float* const* outputs)
{
    process(numSamples, inputs, outputs);
}

void TarvelDsp::processDouble(int numSamples, const double* const* inputs, double* const* outputs)
{
    process(numSamples, inputs, outputs);
}

void TarvelDsp::processBypassedFloat(int numSamples, const float* const* inputs,
                                     float* const* outputs)
{
    processBypassed(numSamples, inputs, outputs);
}

void TarvelDsp::processBypassedDouble(int numSamples, const double* const* inputs,
                                      double* const* outputs)
{
    processBypassed(numSamples, inputs, outputs);
}

} // namespace QBK
