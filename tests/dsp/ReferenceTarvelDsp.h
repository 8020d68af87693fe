#pragma once

#include "BaseDsp.h"
#include "CircularBuffer.h"
#include "EqualiserNetwork.h"
#include "OversamplingFilters.h"
#include "TarvelModel.h"

#include <cstdint>
#include <memory>

namespace QBK
{

// The engine as first written: one sample, one channel and one filter at a time, in the order the
// signal chain is described. The tests hold the optimised QBK::TarvelDsp to this output.
class ReferenceTarvelDsp : public BaseDsp
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int numSections = TarvelModel::numSections;
    static constexpr int fixedLatency = 32;

    explicit ReferenceTarvelDsp(BaseProcessor* owner);
    ~ReferenceTarvelDsp() override = default;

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

    // The polyphase interpolator and the decimator of one channel, at the host rate.
    void upsample(int channel, double x, double* phases);
    double decimate(int channel, const double* phases);

    EqualiserNetwork::Controls controls = TarvelModel::defaultEqualiserControls();
    int64_t smoothedCount = 3;
    double smoothingCoefficient = 0.0;
    double smoothedValue[3] = {};
    double smoothedTarget[3] = {};
    int32_t oversampling = 0;
    double upsamplingTaps[Oversampling::maxFactor][Oversampling::tapsPerPhase] = {};
    double downsamplingTaps[Oversampling::maxDecimationTaps] = {};
    std::unique_ptr<DSP::CircularBuffer> upsamplerHistory;
    std::unique_ptr<DSP::CircularBuffer> downsamplerHistory;
    std::unique_ptr<DSP::CircularBuffer> dryDelay;
    SecondOrderSection outgoingSections[numSections] = {};
    SecondOrderSection incomingSections[numSections] = {};
    SecondOrderSection pendingSections[numSections] = {};
    double outgoingState[numSections][maxChannels][2] = {};
    double incomingState[numSections][maxChannels][2] = {};
    double crossfadePosition = 1.0;
    double crossfadeIncrement = 0.0;
    bool sectionsPending = false;
    double dryGain = 0.0;
    SecondOrderSection couplingFilter;
    double couplingState[maxChannels][2] = {};
    SecondOrderSection outputHighPass;
    double outputHighPassState[maxChannels] = {};
    double triodeBias = 0.0;
    double pentodeBias = 0.0;

private:
    enum Smoothed
    {
        Power = 0,
        OutputGain = 1,
        EqIn = 2
    };

    template <typename Sample>
    void process(int numSamples, const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void processBypassed(int numSamples, const Sample* const* inputs, Sample* const* outputs);

    void applyDefaultParameters();
    void settle();
    void designFixedFilters();
    void clearSignalState();
    void clearChannelWetState(int channel);
    bool equaliserStateFinite(int channel) const;
    void advanceCrossfade();
    double wetChain(double sample, int channel);
    int numProcessedChannels() const;

    // Raised by every preparation: the first block after it starts on the latest values.
    bool startSettled = true;
};

} // namespace QBK
