/*
 * Implements the product-independent host processor. A product's constructor registers parameters
 * through the factories. Each parameter goes into the framework's value tree state, into an index
 * table that the audio thread reads directly and, when an engine exists, into the engine driver
 * with its raw default. prepareToPlay records the settings in atomics and prepares the driver, and
 * passes the driver's latency to the host; each block the driver runs the engine in place, pulling
 * raw values by index. Program changes copy preset values into the parameters but are held back by
 * ignoreProgramChange until the first block, and state restores only after the chunk is parsed,
 * checked and repaired.
 */
#include "BaseProcessor.h"

#include "ParameterText.h"
#include "StateChunk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QBK
{

namespace
{

// Wraps the id with its version hint in the form JUCE's parameter constructors take; the factories
// below also use the same id as the display name.
juce::ParameterID parameterID(const juce::String& id, int versionHint)
{
    return juce::ParameterID(id, versionHint);
}
} // namespace

// The main buses start as enabled stereo in and out. The driver is built from the engine, so dsp
// is declared and constructed before driver, and a processor without an engine gets no driver.
// valueTreeState has no undo manager.
BaseProcessor::BaseProcessor(const ProductIdentity& identity, std::unique_ptr<BaseDsp> engine)
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      productIdentity(identity), dsp(std::move(engine)),
      driver(dsp != nullptr ? std::make_unique<DSP::EngineDriver>(*dsp) : nullptr),
      valueTreeState(*this, nullptr)
{
}

// The driver was built from the engine, so it is released before the engine.
BaseProcessor::~BaseProcessor()
{
    driver.reset();
    dsp.reset();
}

const juce::String BaseProcessor::getName() const
{
    return productIdentity.name;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void BaseProcessor::registerParameter(int index,
                                      std::unique_ptr<juce::RangedAudioParameter> parameter,
                                      float defaultRawValue)
{
    jassert(index >= 0 && index < maxParameters);
    const juce::String id = parameter->getParameterID();
    // The pointer is taken before the unique_ptr moves into the value tree state, which then owns
    // the parameter; parameterObjects only borrows it.
    parameterObjects[index] = parameter.get();
    valueTreeState.createAndAddParameter(std::move(parameter));
    if (driver != nullptr)
        driver->addParameter(index, defaultRawValue);
    paramIDs[index] = id;
    // numParameters counts registrations; setParameterValue, setCurrentProgram and
    // keepValuesMissingFrom treat every index below it as registered.
    ++numParameters;
}

void BaseProcessor::createFloatParameterWith(int index, const juce::String& id, float defaultValue,
                                             const juce::AudioParameterFloatAttributes& attributes,
                                             int versionHint)
{
    // Every float parameter spans 0 to 1, so its raw and normalised values are the same; the
    // display scale from minimum to maximum exists only in the text functions.
    registerParameter(index,
                      std::make_unique<juce::AudioParameterFloat>(
                          parameterID(id, versionHint), id,
                          juce::NormalisableRange<float>(0.0f, 1.0f), defaultValue, attributes),
                      defaultValue);
}

void BaseProcessor::createFloatParameter(int index, const juce::String& id, float minimum,
                                         float maximum, float defaultValue,
                                         const juce::String& label, int versionHint, bool meta)
{
    // The label stays empty because the text functions append it themselves. For example, with 0
    // to 10 and " dB", the value 0.5 reads as "5.00 dB", and typing "5" gives back 0.5.
    auto attributes =
        juce::AudioParameterFloatAttributes()
            .withLabel({})
            .withCategory(juce::AudioProcessorParameter::genericParameter)
            .withAutomatable(true)
            .withMeta(meta)
            .withStringFromValueFunction(
                [minimum, maximum, label](float value, int)
                { return ParameterText::amountToText(value, minimum, maximum, label); })
            .withValueFromStringFunction(
                [minimum, maximum](const juce::String& text)
                { return ParameterText::amountFromText(text, minimum, maximum); });
    createFloatParameterWith(index, id, defaultValue, attributes, versionHint);
}

void BaseProcessor::createChoicesParameter(int index, const juce::String& id,
                                           const juce::StringArray& choices, int defaultIndex,
                                           int versionHint, bool meta)
{
    auto attributes = juce::AudioParameterChoiceAttributes()
                          .withLabel({})
                          .withCategory(juce::AudioProcessorParameter::genericParameter)
                          .withAutomatable(true)
                          .withMeta(meta);
    // A choice's raw range runs from 0 to the number of choices minus 1, so the driver's default
    // is the default index as a float.
    registerParameter(index,
                      std::make_unique<juce::AudioParameterChoice>(
                          parameterID(id, versionHint), id, choices, defaultIndex, attributes),
                      static_cast<float>(defaultIndex));
}

void BaseProcessor::nameStateChunk(const juce::Identifier& rootType)
{
    // Replaces the state tree with an empty one of this type; setStateInformation refuses any
    // chunk whose root tag differs from it, ignoring case.
    valueTreeState.state = juce::ValueTree(rootType);
}

juce::RangedAudioParameter* BaseProcessor::parameterAt(int index) const
{
    if (index < 0 || index >= maxParameters)
        return nullptr;
    return parameterObjects[index];
}

juce::RangedAudioParameter* BaseProcessor::findParameter(const juce::String& id) const
{
    return valueTreeState.getParameter(id);
}

float BaseProcessor::stateValue(const juce::String& id) const
{
    if (const auto* value = valueTreeState.getRawParameterValue(id))
        return value->load();
    return std::numeric_limits<float>::quiet_NaN();
}

DSP::AudioSettings BaseProcessor::preparedSettings() const
{
    return {sampleRate.load(), blockSize.load(), numInputChannels.load(), numOutputChannels.load()};
}

float BaseProcessor::rawValueAt(int index) const
{
    const auto* parameter = parameterObjects[index];
    // Reads the normalised value without the listeners' lock and maps it to the raw range. A float
    // value is unchanged; for three choices, 0.5 becomes 1.
    return parameter->convertFrom0to1(parameter->getValue());
}

void BaseProcessor::setParameterValue(int index, float normalisedValue)
{
    // The bound is the registered count, not maxParameters, so a value for an index that is not
    // yet registered is dropped.
    if (index < 0 || index >= numParameters)
        return;
    if (auto* parameter = valueTreeState.getParameter(paramIDs[index]))
    {
        // The gesture around the change lets a host record it as one automation edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(normalisedValue);
        parameter->endChangeGesture();
    }
}

// ---------------------------------------------------------------------------------------------
// Preparation and processing

void BaseProcessor::prepareToPlay(double newSampleRate, int samplesPerBlock)
{
    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    // sampleRate is zero only until the first preparation. That first preparation re-arms the hold
    // even if an earlier program change had cleared it, so a program change between preparation
    // and the first block is ignored too.
    const bool firstPreparation = sampleRate.load() == 0.0;
    if (firstPreparation)
        ignoreProgramChange = true;

    // The settings are stored before the engine check, so a parameter model without an engine
    // still reports them.
    sampleRate = newSampleRate;
    blockSize = samplesPerBlock;
    numInputChannels = inputs;
    numOutputChannels = outputs;

    if (driver == nullptr)
        return;
    driver->prepare({newSampleRate, samplesPerBlock, inputs, outputs});
    // The latency is passed on only when it changed, because setLatencySamples notifies the host.
    if (driver->latency() != getLatencySamples())
        setLatencySamples(driver->latency());
}

void BaseProcessor::reset()
{
    if (driver != nullptr)
        driver->reset();
}

template <typename Sample> void BaseProcessor::processWithEngine(juce::AudioBuffer<Sample>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    // The first block ends the hold, so from then on a host's program selection applies.
    ignoreProgramChange = false;
    if (driver == nullptr)
        return;
    Sample* const* channels = buffer.getArrayOfWritePointers();
    // The engine works in place, with the same channel pointers as input and output. The flag is
    // false here and true in the bypassed path. The callback gives the driver each parameter's raw
    // value by index.
    driver->run(buffer.getNumSamples(), channels, channels, false,
                [this](int index) { return rawValueAt(index); });
}

template <typename Sample>
void BaseProcessor::processBypassedWithEngine(juce::AudioBuffer<Sample>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    // An engine with latency keeps running with the bypass flag set, so bypassed output keeps the
    // latency reported to the host.
    if (driver != nullptr && getLatencySamples() != 0)
    {
        Sample* const* channels = buffer.getArrayOfWritePointers();
        driver->run(buffer.getNumSamples(), channels, channels, true,
                    [this](int index) { return rawValueAt(index); });
        return;
    }

    // Without latency, the input stays in the buffer as it is. Only outputs past the main input
    // count are cleared: mono in and stereo out would clear channel 1.
    const int inputs = getMainBusNumInputChannels();
    const int outputs = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int channel = inputs; channel < outputs; ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}

void BaseProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithEngine(buffer);
}

void BaseProcessor::processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processWithEngine(buffer);
}

void BaseProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBypassedWithEngine(buffer);
}

void BaseProcessor::processBlockBypassed(juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processBypassedWithEngine(buffer);
}

bool BaseProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    const auto input = layout.getMainInputChannelSet();
    const auto output = layout.getMainOutputChannelSet();
    if (input.isDisabled() || output.isDisabled())
        return false;
    if (input.size() > 2 || output.size() > 2)
        return false;
    // Accepts mono or stereo only when input and output have the same set; a disabled bus or more
    // than two channels is refused.
    return input == output;
}

juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

// ---------------------------------------------------------------------------------------------
// Programs

void BaseProcessor::addPreset(const juce::String& name, const float* values, int numValues)
{
    // A preset past maxPresets is ignored, and values past Preset::maxValues are cut off. Each
    // preset records its place in the table as its index.
    if (numPresets >= maxPresets)
        return;
    Preset& preset = presets[numPresets];
    preset.index = numPresets;
    preset.name = name;
    preset.numValues = 0;
    for (int i = 0; i < numValues && preset.numValues < Preset::maxValues; ++i)
        preset.values[preset.numValues++] = values[i];
    ++numPresets;
}

int BaseProcessor::clampProgramIndex(int index) const
{
    // Maps 0 and anything below it to 0, and anything past the end to the last preset. With 5
    // presets, -3 gives 0, 2 gives 2 and 9 gives 4. With no presets the result is -1, which every
    // caller guards against.
    if (index < 1)
        index = 0;
    if (index >= numPresets)
        index = numPresets - 1;
    return index;
}

int BaseProcessor::getNumPrograms()
{
    return numPresets;
}

int BaseProcessor::getCurrentProgram()
{
    return currentPreset;
}

const juce::String BaseProcessor::getProgramName(int index)
{
    if (numPresets == 0)
        return {};
    return presets[clampProgramIndex(index)].name;
}

const Preset& BaseProcessor::factoryPreset(int index) const
{
    // max turns the empty-table result of -1 into 0, so without presets this returns the first,
    // default-constructed slot.
    return presets[std::max(0, clampProgramIndex(index))];
}

void BaseProcessor::selectPresetAsUser(int index)
{
    // Lifts the hold for this one call and sets it again only if it was set, so a user's choice
    // applies before the first block without letting the host's pending program change through.
    const bool holding = ignoreProgramChange.exchange(false);
    setCurrentProgram(index);
    if (holding)
        ignoreProgramChange = true;
}

void BaseProcessor::setCurrentProgram(int index)
{
    // Hosts select a program while they set up an instance, before any audio ran; that choice
    // must not overwrite a state the host restores right after it.
    if (!ignoreProgramChange.load() && numPresets > 0)
    {
        currentPreset = clampProgramIndex(index);
        const Preset& preset = presets[currentPreset];
        // Values apply by product index, up to the shorter of the preset and the registered
        // parameters; each one notifies the host, outside a gesture.
        for (int j = 0; j < preset.numValues && j < numParameters; ++j)
            if (auto* parameter = valueTreeState.getParameter(paramIDs[j]))
                parameter->setValueNotifyingHost(preset.values[j]);
    }
    // Every call ends the hold, whether it applied or not, so only one host program change before
    // the first block is ignored.
    ignoreProgramChange = false;
}

// ---------------------------------------------------------------------------------------------
// State

void BaseProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::ValueTree state = valueTreeState.copyState();
    // copyXmlToBinary writes JUCE's binary wrapper around the XML text, which parseStateChunk
    // reads back.
    if (auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void BaseProcessor::replaceNonNumericValues(juce::ValueTree& tree)
{
    static const juce::Identifier valueProperty("value");
    // Only direct children are checked, where the framework keeps one PARAM child per parameter. A
    // value that reads as NaN becomes 0.0.
    for (auto child : tree)
        if (child.hasProperty(valueProperty))
        {
            const double value = child.getProperty(valueProperty);
            if (std::isnan(value))
                child.setProperty(valueProperty, 0.0, nullptr);
        }
}

void BaseProcessor::dropRepeatedProperties(juce::ValueTree& tree)
{
    // XML forbids an attribute given twice, but JUCE's reader keeps both: the parameter would take
    // the first and the next save write the second. Keep the first, the one that is heard.
    juce::NamedValueSet firstOccurrences;
    bool repeated = false;
    // Each name's first value is recorded in first-seen order. The node is rebuilt from that set
    // only when some name occurred twice, and then the walk continues into every child.
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const juce::Identifier name = tree.getPropertyName(i);
        if (firstOccurrences.contains(name))
            repeated = true;
        else
            firstOccurrences.set(name, tree.getProperty(name));
    }
    if (repeated)
    {
        tree.removeAllProperties(nullptr);
        for (const auto& property : firstOccurrences)
            tree.setProperty(property.name, property.value, nullptr);
    }
    for (auto child : tree)
        dropRepeatedProperties(child);
}

void BaseProcessor::keepValuesMissingFrom(juce::ValueTree& tree) const
{
    // A chunk that lists only some parameters leaves the others where they are. The framework
    // would append an empty child for each of them and reset it to its default, so append
    // those children here, with the current value, in id order.
    static const juce::Identifier idProperty("id"), valueProperty("value"), paramType("PARAM");
    juce::StringArray missing;
    for (int i = 0; i < numParameters; ++i)
        if (!tree.getChildWithProperty(idProperty, paramIDs[i]).isValid())
            missing.add(paramIDs[i]);
    // Sorting case-sensitively gives the appended children a fixed order whatever order the
    // parameters were registered in.
    missing.sort(false);
    for (const auto& id : missing)
    {
        juce::ValueTree child(paramType);
        child.setProperty(idProperty, id, nullptr);
        // An id with no raw value gets a child that holds only its id.
        if (auto* value = valueTreeState.getRawParameterValue(id))
            child.setProperty(valueProperty, static_cast<double>(value->load()), nullptr);
        tree.appendChild(child, nullptr);
    }
}

void BaseProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const std::unique_ptr<juce::XmlElement> xml = parseStateChunk(data, sizeInBytes);
    // Any failing step returns early and leaves the current state untouched: an unreadable chunk,
    // a root tag other than the named one, or XML that JUCE cannot turn into a tree.
    if (xml == nullptr)
        return;
    if (!xml->getTagName().equalsIgnoreCase(valueTreeState.state.getType().toString()))
        return;

    juce::ValueTree restored = juce::ValueTree::fromXml(*xml);
    if (!restored.isValid())
        return;
    // A "nan" value would pass the framework's range clamp untouched and leave a parameter
    // outside its range; it is read like any other text that is not a number.
    dropRepeatedProperties(restored);
    replaceNonNumericValues(restored);
    keepValuesMissingFrom(restored);
    valueTreeState.replaceState(restored);
}

} // namespace QBK
