/*
 * Builds, clears and replaces the mirrored history buffers; a realloc hands ownership of the old
 * buffer to its replacement, so the old one stays alive for exactly one more generation.
 */
#include "CircularBuffer.h"

#include <algorithm>

namespace QBK::DSP
{

// Each channel gets 2 × length zeros, room for every sample and its mirror.
CircularBuffer::CircularBuffer(int newNumChannels, int newLength)
    : channelCount(newNumChannels), historyLength(newLength),
      samples(static_cast<size_t>(newNumChannels),
              std::vector<double>(2 * static_cast<size_t>(newLength), 0.0)),
      writeIndices(static_cast<size_t>(newNumChannels), 0)
{
}

CircularBuffer* CircularBuffer::realloc(int newNumChannels, int newLength)
{
    // Frees the generation before this one.
    previousGeneration.reset();
    auto* replacement = new CircularBuffer(newNumChannels, newLength);
    replacement->previousGeneration.reset(this);
    return replacement;
}

void CircularBuffer::clear()
{
    for (int c = 0; c < channelCount; ++c)
        clearChannel(c);
}

void CircularBuffer::clearChannel(int channel)
{
    std::fill(samples[channel].begin(), samples[channel].end(), 0.0);
    writeIndices[channel] = 0;
}

void reallocate(std::unique_ptr<CircularBuffer>& buffer, int numChannels, int length)
{
    // Releasing first keeps reset() from deleting the buffer that realloc now hands to its
    // replacement.
    CircularBuffer* current = buffer.release();
    buffer.reset(current->realloc(numChannels, length));
}

} // namespace QBK::DSP
