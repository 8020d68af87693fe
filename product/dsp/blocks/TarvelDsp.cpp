/*
 * Runs the engine block by block. Parameter changes go either to the output glide or to the
 * equaliser cascade. prepare() lays out the oversampler, the equaliser, the tube stages and the
 * channel pairs for the settings. Each block runs pair by pair in chunks: the glide values for a
 * chunk are written into the shared workspace, the inputs are appended to the pair's histories,
 * and the chunk is upsampled, shaped, decimated and mixed with the delayed dry input. Every pair
 * starts from the fade and glide values the block began with, and the values the last pair ends on
 * are committed. Bypassed blocks only move the dry delay.
 */
#include "TarvelDsp.h"

#include "EqualiserNetwork.h"
#include "ScopedFlushToZero.h"
#include "TarvelModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace QBK
{

namespace
{
using TarvelModel::wetMakeup;
} // namespace

// The biases for this set are only computed in prepare(), through tubes.useKernels(), so prepare()
// must run before the first block.
TarvelDsp::TarvelDsp() : kernels(&WetPath::fastestKernels())
{
    applyDefaultParameters();
}

void TarvelDsp::applyDefaultParameters()
{
    // Every default goes through setParameter, so it is routed exactly as a host change would be.
    for (const auto& parameter : TarvelParameters::table)
        setParameter(parameter.productIndex, parameter.defaultRaw);
}

void TarvelDsp::setParameter(int index, float value)
{
    switch (index)
    {
    case TarvelParameters::Pow:
        // The decoded level only sets targets; the glide carries the change in over the following
        // host samples.
        glide.setLevel(TarvelModel::decodeLevel(value));
        break;
    case TarvelParameters::EQIn:
        glide.setEqIn(value);
        break;
    default:
        equaliser.setControl(index, value); // any other index changes nothing
        break;
    }
}

bool TarvelDsp::useInstructionSet(WetPath::InstructionSet instructionSet)
{
    // The baseline set is always available; the other two are null when the CPU or the build lacks
    // them.
    const WetPath::KernelSet* chosen =
        instructionSet == WetPath::InstructionSet::Baseline  ? &WetPath::baselineKernels()
        : instructionSet == WetPath::InstructionSet::Avx2Fma ? WetPath::avx2FmaKernels()
                                                             : WetPath::avx512Kernels();
    if (chosen == nullptr)
        return false;
    kernels = chosen;
    // The rest outputs depend on each set's own rounding, so they are recomputed on every switch
    // to keep silence in as exact zero out.
    tubes.useKernels(*kernels);
    return true;
}

// Settings that differ only by rounding need nothing redesigned.
void TarvelDsp::prepare(const DSP::AudioSettings& newSettings)
{
    if (!DSP::sameAudioSettings(settings, newSettings))
    {
        settings = newSettings;
        // The channel count is the smaller of inputs and outputs, clamped to maxChannels: for
        // example, 2 in and 6 out give 2, and 10 in and 10 out give 8.
        config = blockConfigFor(
            settings.sampleRate,
            std::clamp(std::min(settings.numInputChannels, settings.numOutputChannels), 0,
                       maxChannels));
        glide.prepare(config);
        oversampler.prepare(config);
        equaliser.prepare(config);
        tubes.prepare(config);
        // This follows tubes.prepare(), which rebuilds the setup the biases are written into.
        tubes.useKernels(*kernels);
        // Every pair is prepared, whatever the channel count; pair p starts at channel 2p.
        for (int p = 0; p < maxChannels / 2; ++p)
            pairs[p].prepare(config, 2 * p);
    }
    // The reset happens even when the settings are unchanged.
    reset();
}

void TarvelDsp::reset()
{
    for (ChannelPair& pair : pairs)
        pair.reset();
    // The jump to the targets waits for the next block, so any values set between this reset and
    // that block are included.
    startSettled = true;
}

// The signal state is empty after a reset, so there is nothing to glide or fade from: the first
// block plays the latest values at once, whatever arrived since the reset.
void TarvelDsp::startFromLatestValues()
{
    glide.settle();
    equaliser.settle();
    startSettled = false;
}

int TarvelDsp::numProcessedChannels() const
{
    return std::min({settings.numInputChannels, settings.numOutputChannels, config.channels});
}

namespace
{
// Outgoing state is checked only when the shape kernel reports that the outgoing cascade ran in
// this chunk.
bool laneFinite(const WetPath::PairState& state, int lane, bool checkOutgoing)
{
    for (int s = 0; s < TarvelModel::numSections; ++s)
        for (int k = 0; k < 2; ++k)
            if (!std::isfinite(state.incoming[s][k][lane]) ||
                (checkOutgoing && !std::isfinite(state.outgoing[s][k][lane])))
                return false;
    return true;
}

// Only this lane's equaliser, coupling and high-pass state is zeroed; the other lane keeps
// playing.
void clearLaneState(WetPath::PairState& state, int lane)
{
    for (int s = 0; s < TarvelModel::numSections; ++s)
        for (int k = 0; k < 2; ++k)
            state.outgoing[s][k][lane] = state.incoming[s][k][lane] = 0.0;
    state.coupling[0][lane] = state.coupling[1][lane] = 0.0;
    state.highPass[lane] = 0.0;
}
} // namespace

template <typename Sample>
void TarvelDsp::appendInputs(const PairRun& run, int start, int count, const Sample* const* inputs)
{
    // A single-channel run passes null for the right input.
    run.pair->appendInput(*run.kernels, inputs[run.first] + start,
                          run.lanes > 1 ? inputs[run.first + 1] + start : nullptr, count);
}

template <typename Sample>
void TarvelDsp::writeOutputs(const PairRun& run, int start, int count, int glideOffset,
                             Sample* const* outputs)
{
    const Workspace& w = workspace;
    // With a glide step of 0 the offset is 0, so every sample reads the chunk's one value. With a
    // step of 1, a sample-by-sample rerun of host sample i reads entry i.
    const int offset = glideOffset * run.glideStep;
    const WetPath::MixJob job{run.pair->delayedInput(), w.decimated,   w.wetGain + offset,
                              w.power + offset,         run.glideStep, count};
    Sample* left = outputs[run.first] + start;
    Sample* right = run.lanes > 1 ? outputs[run.first + 1] + start : nullptr;
    if constexpr (std::is_same_v<Sample, float>)
        run.kernels->mixFloat(job, left, right);
    else
        run.kernels->mixDouble(job, left, right);
}

template <typename Sample>
void TarvelDsp::processChunk(PairRun& run, int start, int count, int glideOffset,
                             const Sample* const* inputs, Sample* const* outputs)
{
    Workspace& w = workspace;
    ChannelPair& pair = *run.pair;
    WetPath::PairState& state = pair.filterState();
    appendInputs(run, start, count, inputs);
    // These snapshots let a chunk that meets a non-finite value be rerun from the same starting
    // point.
    const WetPath::PairState stateAtStart = state;
    const WetPath::Crossfade fadeAtStart = run.fade;

    bool ranOutgoing;
    {
        DSP::ScopedFlushToZero flush;
        // The kernel looks back 32 inputs, not 33.
        oversampler.upsample(*run.kernels, pair, count, w.upsampled);
        const WetPath::ShapeJob job{&tubes.kernelSetup(),
                                    oversampler.factor(),
                                    w.upsampled,
                                    pair.shapedOutput(),
                                    w.eqIn + glideOffset * run.glideStep,
                                    run.glideStep,
                                    count,
                                    EqualiserNetwork::flatGain,
                                    &run.fade,
                                    &state};
        // The shape kernel advances run.fade and the pair's filter state in place.
        ranOutgoing = run.kernels->shape(job);
    }

    // The input guard keeps non-numbers and bursts beyond +80 dBFS out of the wet path, so its
    // state stays finite. Should it still turn non-finite, it would stay so for good (the tube
    // stages turn it into an end of their curves, so the output would just go quiet): drop that
    // channel's wet state at the host sample where it happens, so it recovers at once.
    // Nothing has been written yet, so a chunk that meets one runs again sample by sample.
    bool mended[2] = {false, false};
    for (int lane = 0; lane < run.lanes; ++lane)
        mended[lane] = !laneFinite(state, lane, ranOutgoing);
    if (mended[0] || mended[1])
    {
        // For example, 64 samples with one bad value: the state and fade are restored and 64
        // single-sample chunks run, each with its own glide offset. Only the sample where the
        // state turns non-finite is cleared.
        if (count > 1)
        {
            state = stateAtStart;
            run.fade = fadeAtStart;
            for (int i = 0; i < count; ++i)
                processChunk(run, start + i, 1, glideOffset + i, inputs, outputs);
            return;
        }
        for (int lane = 0; lane < run.lanes; ++lane)
            if (mended[lane])
                clearLaneState(state, lane);
    }

    {
        DSP::ScopedFlushToZero flush;
        oversampler.decimate(*run.kernels, pair, count, w.decimated);
    }
    for (int lane = 0; lane < run.lanes; ++lane)
        if (mended[lane])
            w.decimated[lane] = 0.0;
    writeOutputs(run, start, count, glideOffset, outputs);
    pair.advance(count);
    for (int lane = 0; lane < run.lanes; ++lane)
        if (mended[lane])
            pair.clearWetLane(lane);
}

template <typename Sample>
void TarvelDsp::processBlock(int numSamples, const Sample* const* inputs, Sample* const* outputs)
{
    const int channels = numProcessedChannels();
    // Empty blocks return before startFromLatestValues, so the jump to the targets waits for a
    // block that has samples.
    if (numSamples <= 0)
        return;
    if (startSettled)
        startFromLatestValues();
    if (channels == 0)
    {
        // With no channels the glide still steps once per host sample, and the fade once per
        // oversampled sample, so their timing matches a block with channels.
        glide.process(numSamples);
        equaliser.process(numSamples * oversampler.factor());
        return;
    }

    // Each pair runs the whole block from the same glides and fade, and ends at the same ones.
    const WetPath::Crossfade fadeAtStart = equaliser.crossfade();
    PairRun run{};
    for (int first = 0; first < channels; first += 2)
    {
        run.pair = &pairs[first / 2];
        // The one place the pair's layout picks its kernels.
        run.kernels = &WetPath::layoutKernels(*kernels, run.pair->lanes());
        run.first = first;
        // For example, 5 channels give runs starting at channels 0, 2 and 4 with 2, 2 and 1 lanes.
        run.lanes = std::min(2, channels - first);
        // A pair at four times oversampling gets 64 host samples per chunk; a single channel gets
        // maxChunk at every factor.
        const int chunk = WetPath::chunkLength(oversampler.factor(), run.lanes);
        run.fade = fadeAtStart;
        // Both are reset for each pair, so every pair sees the same glide and fade.
        run.glide = glide.values();
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int count = std::min(chunk, numSamples - start);
            Workspace& w = workspace;
            // This advances run.glide and fills the shared workspace arrays; because every pair
            // starts from the same values, every pair's arrays are identical.
            run.glideStep = glide.process(run.glide, count, wetMakeup, w.power, w.wetGain, w.eqIn);
            processChunk(run, start, count, 0, inputs, outputs);
        }
    }
    // run holds the last pair's end values, which match every pair's.
    glide.commit(run.glide);
    equaliser.commit(run.fade);
}

template <typename Sample>
void TarvelDsp::processBypassedBlock(int numSamples, const Sample* const* inputs,
                                     Sample* const* outputs)
{
    // Bypass neither steps the glide and fade nor clears startSettled.
    const int channels = numProcessedChannels();
    for (int first = 0; first < channels; first += 2)
    {
        ChannelPair& pair = pairs[first / 2];
        const int lanes = std::min(2, channels - first);
        // Chunks are maxChunk long here at every factor, since nothing is oversampled.
        for (int start = 0; start < numSamples; start += WetPath::maxChunk)
        {
            const int count = std::min(WetPath::maxChunk, numSamples - start);
            for (int lane = 0; lane < lanes; ++lane)
                pair.appendDryInput(lane, inputs[first + lane] + start, count);
            const double* delayed = pair.delayedInput();
            const int step = pair.step();
            for (int lane = 0; lane < lanes; ++lane)
                for (int i = 0; i < count; ++i)
                    outputs[first + lane][start + i] =
                        static_cast<Sample>(delayed[step * i + lane]);
            // The dry history keeps moving, so the delay stays continuous across bypassed blocks.
            pair.advanceDry(count);
        }
    }
}

void TarvelDsp::process(int numSamples, const float* const* inputs, float* const* outputs)
{
    // The float and double entry points share one template.
    processBlock(numSamples, inputs, outputs);
}

void TarvelDsp::process(int numSamples, const double* const* inputs, double* const* outputs)
{
    processBlock(numSamples, inputs, outputs);
}

void TarvelDsp::processBypassed(int numSamples, const float* const* inputs, float* const* outputs)
{
    processBypassedBlock(numSamples, inputs, outputs);
}

void TarvelDsp::processBypassed(int numSamples, const double* const* inputs, double* const* outputs)
{
    processBypassedBlock(numSamples, inputs, outputs);
}

} // namespace QBK
