#pragma once

#include "BaseDsp.h"
#include "EngineDriver.h"
#include "Preset.h"
#include "ProductIdentity.h"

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

    ~BaseProcessor() override;

    // The value a host or a test sets through the parameter, as one gesture.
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

    // --- what the product's face, tools and tests read -----------------------------------
    const ProductIdentity& identity() const { return productIdentity; }
    int parameterCount() const { return numParameters; }
    // The parameter at a product index, or nullptr when there is none.
    juce::RangedAudioParameter* parameterAt(int index) const;
    // The parameter with this id (its state key), or nullptr.
    juce::RangedAudioParameter* findParameter(const juce::String& id) const;
    // The value the state chunk keeps for the parameter with this id (not a number without one).
    float stateValue(const juce::String& id) const;
    // The root element's name in the state chunk.
    juce::String stateType() const { return valueTreeState.state.getType().toString(); }
    int factoryPresetCount() const { return numPresets; }
    // The preset at a program number, clamped as the host's program calls are.
    const Preset& factoryPreset(int index) const;
    // A preset picked by the user, in the editor or on a command line: it applies even before
    // any audio, where the host's own program change is held back, and leaves that hold as it is.
    void selectPresetAsUser(int index);
    // Each figure of the last preparation, read on its own (see PluginInfo).
    DSP::AudioSettings preparedSettings() const;
    // Whether the next program change is held back (a host's, before the first block).
    bool holdsProgramChange() const { return ignoreProgramChange.load(); }
    // Whether this processor runs an engine; one without is a parameter model for an editor
    // that lives apart from the audio (it prepares and processes nothing).
    bool hasEngine() const { return dsp != nullptr; }

protected:
    // The product's constructor hands in its identity and its engine (none for a parameter
    // model), then creates its parameters, names the state chunk and registers its presets.
    BaseProcessor(const ProductIdentity& identity, std::unique_ptr<BaseDsp> engine);

    // --- parameter factories -------------------------------------------------------------
    void createFloatParameterWith(int index, const juce::String& id, float defaultValue,
                                  const juce::AudioParameterFloatAttributes& attributes,
                                  int versionHint);
    void createFloatParameter(int index, const juce::String& id, float minimum, float maximum,
                              float defaultValue, const juce::String& label, int versionHint,
                              bool meta);
    void createChoicesParameter(int index, const juce::String& id, const juce::StringArray& choices,
                                int defaultIndex, int versionHint, bool meta);
    // After the last parameter: names the root element of the state chunk.
    void nameStateChunk(const juce::Identifier& rootType);

    // Registers one preset in the next free place of the table.
    void addPreset(const juce::String& name, const float* values, int numValues);

private:
    // The raw value the parameter at a product index holds now.
    float rawValueAt(int index) const;

    const ProductIdentity productIdentity;
    // Shared between the message thread (preparation, program selection) and the audio thread.
    std::atomic<bool> ignoreProgramChange{true};
    // The parameters by index. The per-block flow reads their values directly: a host that sets
    // a value from its audio thread (setValue) is heard without the listeners' lock.
    juce::RangedAudioParameter* parameterObjects[maxParameters] = {};
    int numParameters = 0;
    Preset presets[maxPresets];
    int numPresets = 0;
    int currentPreset = 0;
    std::unique_ptr<BaseDsp> dsp;
    // Preparation, the parameter flow and the bypass around the engine (null without one).
    std::unique_ptr<DSP::EngineDriver> driver;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::String paramIDs[maxParameters];
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> blockSize{0};
    std::atomic<int> numInputChannels{0};
    std::atomic<int> numOutputChannels{0};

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
