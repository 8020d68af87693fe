#pragma once

#include "BaseDsp.h"
#include "Preset.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace QBK
{

// Everything about the host-facing processor that does not depend on the product: parameter
// bookkeeping and the per-block flow of values into the engine, the program table, the state
// chunk, the bus rules and the processing frame around the engine.
class BaseProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxParameters = 64;
    static constexpr int maxPresets = 32;
    // Smallest change of a raw value that is forwarded to the engine.
    static constexpr float changeThreshold = 0.0001f;

    BaseProcessor();
    ~BaseProcessor() override;

    // --- product hooks -------------------------------------------------------------------
    virtual void createParameters() = 0;
    virtual void parameterChanged(int index, float value);
    virtual void createPresets() {}
    virtual void setParameterValue(int index, float normalisedValue);

    // --- juce::AudioProcessor ------------------------------------------------------------
    const juce::String getName() const override;
    void prepareToPlay(double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    // The host starts again from another position: the engine drops its signal state.
    void reset() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    // Each product chooses its editor. BaseProcessor::createEditor() is the framework's generic
    // one, for a product that has no face of its own; a product without an editor (its LV2
    // module) links none of it.
    juce::AudioProcessorEditor* createEditor() override = 0;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // --- parameter factories -------------------------------------------------------------
    void createFloatParameter_(int index, const juce::String& id, float defaultValue,
                               const juce::AudioParameterFloatAttributes& attributes,
                               int versionHint);
    void createFloatParameter(int index, const juce::String& id, float minimum, float maximum,
                              float defaultValue, const juce::String& label, int versionHint,
                              bool meta);
    void createChoicesParameter(int index, const juce::String& id, const juce::StringArray& choices,
                                int defaultIndex, int versionHint, bool meta);

    // Forwards every raw value that moved by at least changeThreshold (or all of them after a
    // change of the audio settings) to the engine. Runs at the start of every processed block.
    void updateParameters();

    // Registers one preset in the next free place of the table.
    void addPreset(const juce::String& name, std::initializer_list<float> values);
    void addPreset(const juce::String& name, const float* values, int numValues);

    // Shared between the message thread (preparation, program selection) and the audio thread.
    std::atomic<bool> ignoreProgramChange{true};
    std::atomic<bool> forceParameterUpdate{false};
    std::atomic<float>* rawValues[maxParameters] = {};
    // The parameters by index. The per-block flow reads their values directly: a host that sets
    // a value from its audio thread (setValue) is heard without the listeners' lock.
    juce::RangedAudioParameter* parameterObjects[maxParameters] = {};
    float lastValues[maxParameters] = {};
    int numParameters = 0;
    Preset presets[maxPresets];
    int numPresets = 0;
    int currentPreset = 0;
    std::unique_ptr<BaseDsp> dsp;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::String paramIDs[maxParameters];
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> blockSize{0};
    std::atomic<int> numInputChannels{0};
    std::atomic<int> numOutputChannels{0};

private:
    template <typename Sample> void processWithEngine(juce::AudioBuffer<Sample>& buffer);
    template <typename Sample> void processBypassedWithEngine(juce::AudioBuffer<Sample>& buffer);
    void registerParameter(int index, std::unique_ptr<juce::RangedAudioParameter> parameter,
                           float defaultRawValue);
    int clampProgramIndex(int index) const;
    static void replaceNonNumericValues(juce::ValueTree& tree);
    static void dropRepeatedProperties(juce::ValueTree& tree);
    void keepValuesMissingFrom(juce::ValueTree& tree) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaseProcessor)
};

} // namespace QBK
