/*
 * Runs one LV2 instance. connectPort records the host's buffers, and run reads the parameter
 * ports, reports the latency and splits the block into chunks of at most chunkSize. processChunk
 * copies each chunk into owned buffers, runs the engine driver over them in place and copies the
 * result out. The driver fetches parameters through rawValueAt, which converts the stored plain
 * value for a product index into the raw value the engine takes. activate prepares the driver for
 * chunkSize samples and the channel count before runs.
 */
#include "TarvelLv2Instance.h"

#include "ScopedFlushToZero.h"

#include <algorithm>
#include <cstring>

namespace QBK::TarvelLv2
{

std::unique_ptr<Instance> Instance::create(double sampleRate, int numChannels)
{
    // NaN fails the > test, so a zero, negative or NaN rate is rejected, as is any channel count
    // the two-slot port arrays cannot hold.
    if (!(sampleRate > 0.0) || numChannels < 1 || numChannels > 2)
        return nullptr;
    return std::unique_ptr<Instance>(new Instance(sampleRate, numChannels));
}

Instance::Instance(double rate, int channels) : sampleRate(rate), numChannels(channels)
{
    // Defaults go both to the driver, as raw values, and to plainValues, so a port the host never
    // connects plays its default.
    for (const auto& parameter : TarvelParameters::table)
    {
        driver.addParameter(parameter.productIndex, parameter.defaultRaw);
        plainValues[controlPort(parameter.hostIndex)] = PlainValues::defaultValue(parameter);
    }
    // Buffers are sized once here, so processChunk does not resize anything while running.
    for (int channel = 0; channel < numChannels; ++channel)
        chunk[channel].resize(chunkSize);
}

void Instance::connectPort(uint32_t port, void* data)
{
    const int index = static_cast<int>(port);
    // A port outside every range is ignored. For mono, firstAudioPort is the input and
    // firstAudioPort + 1 the output; for stereo, the inputs are firstAudioPort and +1 and the
    // outputs +2 and +3.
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

// Every activation clears the signal and the first run plays the values its ports hold at once.
void Instance::activate()
{
    driver.prepare({sampleRate, chunkSize, numChannels, numChannels});
}

void Instance::takeParameterPorts()
{
    // Read once per run, so a port change takes effect from the start of the next run, not partway
    // through one.
    for (int port = 0; port < numParameterPorts; ++port)
        if (parameterPorts[port] != nullptr)
            plainValues[port] = *parameterPorts[port];
}

float Instance::rawValueAt(int productIndex) const
{
    // Indexes the table by product index, then reads the plain value stored at that parameter's
    // host-index port.
    const auto& parameter = TarvelParameters::table[productIndex];
    return PlainValues::toRaw(parameter, plainValues[controlPort(parameter.hostIndex)]);
}

void Instance::run(uint32_t numSamples)
{
    takeParameterPorts();
    if (latencyPortValue != nullptr)
        *latencyPortValue = static_cast<float>(driver.latency());
    // Anything but a clear "off" keeps the unit running.
    const bool bypassed = enablePortValue != nullptr && *enablePortValue < 0.5f;
    for (uint32_t done = 0; done < numSamples;)
    {
        // For example, 2500 samples run as chunks of 1024, 1024 and 452, at offsets 0, 1024 and
        // 2048.
        const int count = static_cast<int>(std::min<uint32_t>(numSamples - done, chunkSize));
        processChunk(done, count, bypassed);
        done += static_cast<uint32_t>(count);
    }
}

void Instance::processChunk(uint32_t offset, int numSamples, bool bypassed)
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(numSamples);
    // For mono the second slot stays null.
    float* channels[2] = {};
    for (int channel = 0; channel < numChannels; ++channel)
    {
        channels[channel] = chunk[channel].data();
        // An unconnected input plays silence.
        if (inputs[channel] != nullptr)
            std::memcpy(channels[channel], inputs[channel] + offset, bytes);
        else
            std::memset(channels[channel], 0, bytes);
    }

    {
        // The parameter flow's redesigns run in the same floating-point mode as the JUCE
        // processor's blocks, so both formats compute the very same sections.
        DSP::ScopedFlushToZero flushToZero;
        // Input and output are the same chunk buffers, so the driver works in place. The lambda
        // lets it ask for raw values by product index when it needs them.
        driver.run(numSamples, channels, channels, bypassed,
                   [this](int index) { return rawValueAt(index); });
    }

    // An unconnected output is skipped and the processed chunk is dropped.
    for (int channel = 0; channel < numChannels; ++channel)
        if (outputs[channel] != nullptr)
            std::memcpy(outputs[channel] + offset, channels[channel], bytes);
}

} // namespace QBK::TarvelLv2
