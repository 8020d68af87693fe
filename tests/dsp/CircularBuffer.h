#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace QBK::DSP
{

// Multichannel history and delay line with mirrored storage: every sample is stored twice,
// `length` apart, so a filter can read its whole history as one contiguous run and a delayed
// read needs no wrap-around test.
class CircularBuffer
{
public:
    CircularBuffer() = default;
    CircularBuffer(int numChannels, int length);

    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    // Returns the buffer that replaces this one. The caller stores it in place of its pointer;
    // this buffer stays alive as the new one's `previous` until the next realloc, so a reader
    // that still holds the old pointer never touches freed memory.
    CircularBuffer* realloc(int newNumChannels, int newLength);

    void clear();

    int numChannels() const { return channelCount; }
    int length() const { return historyLength; }
    // The generation this one replaced, kept alive until the next realloc.
    const CircularBuffer* previous() const { return previousGeneration.get(); }

    // The sample pushed exactly `length` pushes ago (0 until that many pushes were made).
    double delayed(int channel) const { return *atWritePosition(channel); }

    // Stores x at the write position and its mirror without advancing, so the newest
    // `length` samples lie at newest() - length + 1 ... newest().
    void store(int channel, double x)
    {
        double* d = samples[channel].data();
        const int w = writeIndices[channel];
        d[w] = x;
        d[w + historyLength] = x;
    }
    const double* newest(int channel) const { return atWritePosition(channel); }
    // After push(): the sample about to be overwritten, pushed `length` pushes ago; those pushed
    // since lie below it, the newest at oldest() - length + 1.
    const double* oldest(int channel) const { return atWritePosition(channel); }
    void advance(int channel)
    {
        int w = writeIndices[channel] + 1;
        writeIndices[channel] = w == historyLength ? 0 : w;
    }
    void push(int channel, double x)
    {
        store(channel, x);
        advance(channel);
    }
    void clearChannel(int channel);

private:
    const double* atWritePosition(int channel) const
    {
        return samples[channel].data() + writeIndices[channel] + historyLength;
    }

    int32_t channelCount = 0;
    int32_t historyLength = 0;
    std::vector<std::vector<double>> samples;
    std::vector<int32_t> writeIndices;
    std::unique_ptr<CircularBuffer> previousGeneration;
};

// Replaces `buffer` by a fresh one of the given shape, keeping the replaced generation alive
// inside the new buffer as the protocol above requires.
void reallocate(std::unique_ptr<CircularBuffer>& buffer, int numChannels, int length);

} // namespace QBK::DSP
