#pragma once

#include "BaseDsp.h"
#include "CircularBuffer.h"
#include "EqualiserNetwork.h"
#include "OutputGlide.h"
#include "OversamplingFilters.h"
#include "TarvelModel.h"
#include "WetPathKernels.h"

#include <cstdint>
#include <memory>

namespace QBK
{

// The equaliser engine: dry path delayed by 32 samples, and a wet path that is oversampled,
// run through the passive network's sections (cross-faded on every change), the three tube
// stages with their coupling filters, decimated and scaled by the output level.
//
// Blocks are processed in chunks of up to WetPath::maxChunk host samples, two channels side by
// side in vector lanes, one stage at a time over the whole chunk (WetPathKernels.h). The
// histories stay in their circular buffers between chunks.
class TarvelDsp : public BaseDsp
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int numSections = 3;
    static constexpr int fixedLatency = 32;

    explicit TarvelDsp(BaseProcessor* owner);
    ~TarvelDsp() override = default;

    void prepareToPlay(double newSampleRate, int newSamplesPerBlock, int newNumInputChannels,
                       int newNumOutputChannels) override;
    void releaseResources() override {}
    void parameterChanged(int index, float value) override;
    void processFloat(int numSamples, const float* const* inputs, float* const* outputs) override;
    void processDouble(int numSamples, const double* const* inputs,
                       double* const* outputs) override;
    void processBypassedFloat(int numSamples, const float* const* inputs,
                              float* const* outputs) override;
    void processBypassedDouble(int numSamples, const double* const* inputs,
                               double* const* outputs) override;

    // Recomputes the network's sections from the six equaliser controls and leaves them
    // pending for the next cross-fade.
    void setEQparams();

    // The sections being faded out and in, the latest pending ones and the fade's position: held
    // once, in the form the kernels advance.
    const WetPath::Crossfade& crossfade() const { return fade; }
    // The wet share, the output gain and the EQ switch, and where they glide to.
    const OutputGlide& outputGlide() const { return glide; }

    // The wet path picks the fastest instruction set the CPU has; tests and benchmarks can pin
    // it. Returns false (and changes nothing) when the CPU lacks it.
    bool useInstructionSet(WetPath::InstructionSet instructionSet);
    WetPath::InstructionSet instructionSet() const { return kernels->instructionSet; }

    EqualiserNetwork::Controls controls = TarvelModel::defaultEqualiserControls();
    int32_t oversampling = 0;
    double upsamplingTaps[Oversampling::maxFactor][Oversampling::tapsPerPhase] = {};
    double downsamplingTaps[Oversampling::maxDecimationTaps] = {};
    std::unique_ptr<DSP::CircularBuffer> upsamplerHistory;
    std::unique_ptr<DSP::CircularBuffer> downsamplerHistory;
    std::unique_ptr<DSP::CircularBuffer> dryDelay;
    double outgoingState[numSections][maxChannels][2] = {};
    double incomingState[numSections][maxChannels][2] = {};
    double dryGain = 0.0;
    double couplingFilter[5] = {};
    double couplingState[maxChannels][2] = {};
    double outputHighPass[5] = {};
    double outputHighPassState[maxChannels] = {};
    double triodeBias = 0.0;
    double pentodeBias = 0.0;

private:
    // Buffers of one channel pair, in lane pairs. Each history buffer holds the samples before
    // the current chunk (as many as its filter looks back), then the chunk's own; between
    // chunks the newest samples move to the front, and only the block's first and last chunk
    // touch the circular buffers.
    struct Workspace
    {
        // The interpolator's circular buffer keeps 33 inputs, one more than it looks back on.
        static constexpr int upsamplerWindow = WetPath::inputHistory + 1;
        static constexpr int inputLength = upsamplerWindow + WetPath::maxChunk;
        static constexpr int decimatorLength =
            WetPath::maxDecimationTaps + WetPath::maxChunk * WetPath::maxFactor;
        alignas(64) double upsamplerInput[2 * inputLength];
        alignas(64) double dryInput[2 * inputLength];
        alignas(64) double upsampled[2 * WetPath::maxChunk * WetPath::maxFactor];
        alignas(64) double decimatorInput[2 * decimatorLength];
        alignas(64) double decimated[2 * WetPath::maxChunk];
        double eqIn[WetPath::maxChunk];
        double wetGain[WetPath::maxChunk];
        double power[WetPath::maxChunk];
    };

    // What one channel pair carries from chunk to chunk within a block.
    struct PairRun
    {
        int first;
        int lanes;
        WetPath::Crossfade fade;
        WetPath::PairState state;
        OutputGlide::Values glide;
    };

    template <typename Sample>
    void process(int numSamples, const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void processBypassed(int numSamples, const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void processChunk(PairRun& run, int start, int count, int glideOffset,
                      const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void appendInputs(const PairRun& run, int start, int count, const Sample* const* inputs);
    template <typename Sample>
    void writeOutputs(const PairRun& run, int start, int count, int glideOffset,
                      Sample* const* outputs);
    void loadHistories(const PairRun& run);
    void commitHistories(const PairRun& run);
    void shiftHistories(int count);
    void clearLaneHistories(int lane);
    WetPath::PairState packState(int first, int lanes) const;
    void unpackState(const WetPath::PairState& state, int first, int lanes);

    void applyDefaultParameters();
    void settle();
    void designFixedFilters();
    void configureWetPath();
    void clearSignalState();
    void advanceCrossfade();
    int numProcessedChannels() const;

    const WetPath::KernelSet* kernels = nullptr;
    WetPath::Setup wetSetup;
    WetPath::Crossfade fade;
    OutputGlide glide;
    Workspace workspace;

    // Raised by every preparation: the first block after it starts on the latest values.
    bool startSettled = true;
};

} // namespace QBK
