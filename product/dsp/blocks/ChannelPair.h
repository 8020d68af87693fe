#pragma once

#include "BlockConfig.h"
#include "InputGuard.h"
#include "WetPathKernels.h"

#include <type_traits>

namespace QBK
{

// One pair of channels as the kernels see it, lane 0 and lane 1 of every vector: the samples the
// interpolator, the dry delay and the decimator look back on, each followed by room for a chunk
// of new ones, and the filters' state. The pair keeps all of it from block to block in this
// form, so nothing is copied in or out around a block; after each chunk the samples the next
// chunk looks back on move to the front. A pair prepared for one channel (a mono engine, the odd
// channel of an odd count) holds that channel's samples one after the other instead, for the
// kernels' single-channel path.
class ChannelPair
{
public:
    // The interpolator keeps one input more than it looks back on.
    static constexpr int upsamplerWindow = WetPath::inputHistory + 1;
    // The dry path's delay is the engine's latency.
    static constexpr int dryWindow = WetPath::inputHistory;

    // The pair whose first channel is `firstChannel` in the config's layout: two lanes, or one for
    // a channel alone. The decimator looks back over its whole length
    // (Oversampling::decimationLength).
    void prepare(const BlockConfig& config, int firstChannel);
    bool singleChannel() const { return stride == 1; }
    int lanes() const { return stride; }
    // Doubles from one host sample to the next in every history: 2 for a pair, 1 for a single
    // channel.
    int step() const { return stride; }
    // Silence in every history and every filter (the signal state; nothing else is held).
    void reset();

    // The chunk's input, `count` host samples of lane 0 and lane 1 (null for silence; a single
    // channel takes `left` alone), for the wet and the dry path, through the input guard of the
    // kernels for this pair's layout.
    template <typename Sample>
    void appendInput(const WetPath::LayoutKernels& kernels, const Sample* left, const Sample* right,
                     int count);
    // The chunk's input for the dry path alone, while the engine is bypassed.
    template <typename Sample> void appendDryInput(int lane, const Sample* input, int count);

    // The 32 inputs the interpolator looks back on, then the chunk's.
    const double* upsamplerInput() const { return upsampler + stride; }
    // The input 32 samples back, one pair (or sample) per host sample of the chunk.
    const double* delayedInput() const { return dry; }
    // Where the chunk's shaped samples go, after the decimator's window.
    double* shapedOutput() { return decimator + stride * decimatorWindow; }
    // The decimator's window, then the chunk's shaped samples.
    const double* decimatorInput() const { return decimator; }
    WetPath::PairState& filterState() { return state; }

    // After a chunk of `count` host samples: moves what the next chunk looks back on to the
    // front of each history.
    void advance(int count);
    // After a bypassed chunk: only the dry delay moves; the wet path holds where it stopped.
    void advanceDry(int count);
    // Forgets one lane's wet histories, after its input was not finite.
    void clearWetLane(int lane);

private:
    static constexpr int inputLength = upsamplerWindow + WetPath::maxChunk;
    static constexpr int dryLength = dryWindow + WetPath::maxChunk;
    // Doubles: the window and a chunk's shaped samples, of a pair or of a single channel.
    static constexpr int decimatorDoubles =
        2 * WetPath::maxDecimationTaps + WetPath::maxOversampledDoubles;

    int oversampling = 1;
    int decimatorWindow = 0;
    int stride = 2;
    alignas(64) double upsampler[2 * inputLength] = {};
    alignas(64) double dry[2 * dryLength] = {};
    alignas(64) double decimator[decimatorDoubles] = {};
    WetPath::PairState state;
};

namespace ChannelPairDetail
{
template <typename Sample>
void copyLane(const Sample* input, int count, double* pairs, int stride, int lane)
{
    for (int i = 0; i < count; ++i)
        pairs[stride * i + lane] =
            input == nullptr ? 0.0 : InputGuard::finiteOrSilence(static_cast<double>(input[i]));
}
} // namespace ChannelPairDetail

template <typename Sample>
void ChannelPair::appendInput(const WetPath::LayoutKernels& kernels, const Sample* left,
                              const Sample* right, int count)
{
    static_assert(std::is_floating_point_v<Sample>);
    double* wet = upsampler + stride * upsamplerWindow;
    double* dryInput = dry + stride * dryWindow;
    if constexpr (std::is_same_v<Sample, float>)
        kernels.guardFloat(left, right, count, dryInput, wet);
    else
        kernels.guardDouble(left, right, count, dryInput, wet);
}

template <typename Sample>
void ChannelPair::appendDryInput(int lane, const Sample* input, int count)
{
    static_assert(std::is_floating_point_v<Sample>);
    ChannelPairDetail::copyLane(input, count, dry + stride * dryWindow, stride, lane);
}

} // namespace QBK
