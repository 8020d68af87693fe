#include "TarvelLv2Instance.h"

#include "TarvelProcessor.h"

#include <algorithm>
#include <cstring>

namespace QBK::TarvelLv2
{

namespace
{
juce::AudioChannelSet channelSet(int numChannels)
{
    return numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

// The processor lists its parameters in host order; the ports rely on it.
bool parametersMatchThePorts(juce::AudioProcessor& processor)
{
    const auto& list = processor.getParameters();
    if (list.size() != numParameterPorts)
        return false;
    for (int port = 0; port < numParameterPorts; ++port)
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(list[port]);
        if (withId == nullptr || withId->paramID != parameterAtPort(port).id)
            return false;
    }
    return true;
}
} // namespace

std::unique_ptr<Instance> Instance::create(double sampleRate, int numChannels)
{
    if (!(sampleRate > 0.0) || numChannels < 1 || numChannels > 2)
        return nullptr;
    std::unique_ptr<juce::AudioProcessor> processor = TarvelProcessor::create();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channelSet(numChannels));
    layout.outputBuses.add(channelSet(numChannels));
    if (!processor->setBusesLayout(layout) || !parametersMatchThePorts(*processor))
        return nullptr;
    return std::unique_ptr<Instance>(new Instance(std::move(processor), sampleRate, numChannels));
}

Instance::Instance(std::unique_ptr<juce::AudioProcessor> processorToUse, double rate, int channels)
    : processor(std::move(processorToUse)), sampleRate(rate), numChannels(channels),
      chunk(channels, chunkSize)
{
    for (int port = 0; port < numParameterPorts; ++port)
    {
        parameters[port] = processor->getParameters()[port];
        lastSentPortValues[port] = portDefault(parameterAtPort(port));
    }
}

void Instance::connectPort(uint32_t port, void* data)
{
    const int index = static_cast<int>(port);
    if (isParameterPort(index))
        parameterPorts[index] = static_cast<const float*>(data);
    else if (index == enablePort)
        enablePortValue = static_cast<const float*>(data);
    else if (index == latencyPort)
        latencyPortValue = static_cast<float*>(data);
    else if (index >= firstAudioPort && index < firstAudioPort + numChannels)
        inputs[index - firstAudioPort] = static_cast<const float*>(data);
    else if (index >= firstAudioPort + numChannels && index < firstAudioPort + 2 * numChannels)
        outputs[index - firstAudioPort - numChannels] = static_cast<float*>(data);
}

// Every activation clears the signal and the first run plays the values its ports hold at once,
// as a freshly prepared processor does.
void Instance::activate()
{
    processor->setRateAndBufferSizeDetails(sampleRate, chunkSize);
    processor->prepareToPlay(sampleRate, chunkSize);
}

// A moved port reaches the processor as a host's parameter change; the processor's own flow
// decides at the start of the next block what the engine hears. A port left unconnected keeps
// the last value.
void Instance::takeParameterPorts()
{
    for (int port = 0; port < numParameterPorts; ++port)
    {
        if (parameterPorts[port] == nullptr)
            continue;
        const float value = *parameterPorts[port];
        if (value == lastSentPortValues[port])
            continue;
        lastSentPortValues[port] = value;
        parameters[port]->setValue(normalisedFromPortValue(parameterAtPort(port), value));
    }
}

void Instance::run(uint32_t numSamples)
{
    takeParameterPorts();
    if (latencyPortValue != nullptr)
        *latencyPortValue = static_cast<float>(processor->getLatencySamples());
    // Anything but a clear "off" keeps the unit running.
    const bool bypassed = enablePortValue != nullptr && *enablePortValue < 0.5f;
    for (uint32_t done = 0; done < numSamples;)
    {
        const int count = static_cast<int>(std::min<uint32_t>(numSamples - done, chunkSize));
        processChunk(done, count, bypassed);
        done += static_cast<uint32_t>(count);
    }
}

void Instance::processChunk(uint32_t offset, int numSamples, bool bypassed)
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* destination = chunk.getWritePointer(channel);
        if (inputs[channel] != nullptr)
            std::memcpy(destination, inputs[channel] + offset, bytes);
        else
            std::memset(destination, 0, bytes);
    }

    // Pointing the view at the chunk allocates and frees nothing; a buffer built here would free
    // its (empty) storage when it goes.
    chunkView.setDataToReferTo(chunk.getArrayOfWritePointers(), numChannels, numSamples);
    if (bypassed)
        processor->processBlockBypassed(chunkView, noMidi);
    else
        processor->processBlock(chunkView, noMidi);

    for (int channel = 0; channel < numChannels; ++channel)
        if (outputs[channel] != nullptr)
            std::memcpy(outputs[channel] + offset, chunk.getReadPointer(channel), bytes);
}

} // namespace QBK::TarvelLv2
