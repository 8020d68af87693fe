#pragma once

#include "BaseDsp.h"
#include "BlockConfig.h"
#include "ChannelPair.h"
#include "EqualiserCascade.h"
#include "OutputGlide.h"
#include "Oversampler.h"
#include "TarvelModel.h"
#include "TubeStages.h"
#include "WetPathKernels.h"

#include <cstdint>

namespace QBK
{

// The equaliser engine: dry path delayed by 32 samples, and a wet path that is oversampled,
// run through the passive network's sections (cross-faded on every change), the three tube
// stages with their coupling filters, decimated and scaled by the output level.
//
// Blocks are processed in chunks of WetPath::chunkLength host samples (longer for a single
// channel), two channels side by side in vector lanes, one stage at a time over the whole
// chunk (WetPathKernels.h). Each pair of channels keeps its histories and filter state in the
// kernels' layout (ChannelPair).
class TarvelDsp : public BaseDsp
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int fixedLatency = TarvelModel::latency;

    // Starts in the parameters' default state; prepare() before the first block.
    TarvelDsp();
    ~TarvelDsp() override = default;

    void prepare(const DSP::AudioSettings& newSettings) override;
    void reset() override;
    void setParameter(int index, float value) override;
    void process(int numSamples, const float* const* inputs, float* const* outputs) override;
    void process(int numSamples, const double* const* inputs, double* const* outputs) override;
    void processBypassed(int numSamples, const float* const* inputs,
                         float* const* outputs) override;
    void processBypassed(int numSamples, const double* const* inputs,
                         double* const* outputs) override;
    int latency() const override { return fixedLatency; }

    // The sections being faded out and in, the latest pending ones and the fade's position: held
    // once, in the form the kernels advance.
    const WetPath::Crossfade& crossfade() const { return equaliser.crossfade(); }
    // The wet share, the output gain and the EQ switch, and where they glide to.
    const OutputGlide& outputGlide() const { return glide; }

    // The wet path picks the fastest instruction set the CPU has; tests and benchmarks can pin
    // it. Returns false (and changes nothing) when the CPU lacks it.
    bool useInstructionSet(WetPath::InstructionSet instructionSet);
    WetPath::InstructionSet instructionSet() const { return kernels->instructionSet; }

private:
    // What one channel pair carries from chunk to chunk within a block.
    struct PairRun
    {
        ChannelPair* pair;
        const WetPath::LayoutKernels* kernels; // for the pair's layout, pair or single channel
        int first;
        int lanes;
        WetPath::Crossfade fade;
        OutputGlide::Values glide;
        int glideStep; // in the workspace's glide arrays, see OutputGlide::process
    };

    // Scratch shared by the pairs: what one chunk passes from stage to stage.
    struct Workspace
    {
        alignas(64) double upsampled[WetPath::maxOversampledDoubles];
        alignas(64) double decimated[2 * WetPath::maxChunk];
        double eqIn[WetPath::maxChunk];
        double wetGain[WetPath::maxChunk];
        double power[WetPath::maxChunk];
    };

    template <typename Sample>
    void processBlock(int numSamples, const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void processBypassedBlock(int numSamples, const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void processChunk(PairRun& run, int start, int count, int glideOffset,
                      const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void appendInputs(const PairRun& run, int start, int count, const Sample* const* inputs);
    template <typename Sample>
    void writeOutputs(const PairRun& run, int start, int count, int glideOffset,
                      Sample* const* outputs);

    void applyDefaultParameters();
    void startFromLatestValues();
    int numProcessedChannels() const;

    DSP::AudioSettings settings;
    BlockConfig config;
    const WetPath::KernelSet* kernels = nullptr;
    Oversampler oversampler;
    EqualiserCascade equaliser;
    TubeStages tubes;
    OutputGlide glide;
    ChannelPair pairs[maxChannels / 2];
    Workspace workspace;

    // Raised by every reset: the first block after it starts on the latest values.
    bool startSettled = true;
};

} // namespace QBK
