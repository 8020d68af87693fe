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
// It shares the model with the engine and nothing else, so it declares the same contract and
// forwards its four block calls to its templates as TarvelDsp does, in lines of its own.
class ReferenceTarvelDsp : public BaseDsp
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int numSections = TarvelModel::numSections;
    static constexpr int fixedLatency = 32;
    static_assert(fixedLatency == TarvelModel::latency, "the model's latency");

    ReferenceTarvelDsp();
    ~ReferenceTarvelDsp() override = default;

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

    // The polyphase interpolator and the decimator of one channel, at the host rate.
    void upsample(int channel, double x, double* phases);
    double decimate(int channel, const double* phases);

    int oversamplingFactor() const { return oversampling; }

private:
    enum Smoothed
    {
        Power = 0,
        OutputGain = 1,
        EqIn = 2
    };

    template <typename Sample>
    void processBlock(int numSamples, const Sample* const* inputs, Sample* const* outputs);
    template <typename Sample>
    void processBypassedBlock(int numSamples, const Sample* const* inputs, Sample* const* outputs);

    void applyDefaultParameters();
    // Recomputes the network's sections from the six equaliser controls and leaves them
    // pending for the next cross-fade.
    void redesignSections();
    void settle();
    void designFixedFilters();
    void clearChannelWetState(int channel);
    bool equaliserStateFinite(int channel) const;
    void advanceCrossfade();
    double wetChain(double sample, int channel);
    int numProcessedChannels() const;

    DSP::AudioSettings settings;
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
    // Raised by every reset: the first block after it starts on the latest values.
    bool startSettled = true;
};

} // namespace QBK
