/*
 * Per-channel storage of twice the given length, zeroed, with one write position per channel; a
 * reallocation hands the old buffer to its replacement, which keeps it alive until the next
 * reallocation.
 */
#include "CircularBuffer.h"

#include <algorithm>

namespace QBK::DSP
{

CircularBuffer::CircularBuffer(int newNumChannels, int newLength)
    : numChannels(newNumChannels), length(newLength),
      data(static_cast<size_t>(newNumChannels),
           std::vector<double>(2 * static_cast<size_t>(newLength), 0.0)),
      writeIndex(static_cast<size_t>(newNumChannels), 0)
{
}

CircularBuffer* CircularBuffer::realloc(int newNumChannels, int newLength)
{
    // Deleting this buffer's own predecessor first keeps at most one old buffer behind the newest.
    previous.reset();
    auto* replacement = new CircularBuffer(newNumChannels, newLength);
    replacement->previous.reset(this);
    return replacement;
}

void CircularBuffer::clear()
{
    for (int c = 0; c < numChannels; ++c)
        clearChannel(c);
}

void CircularBuffer::clearChannel(int channel)
{
    std::fill(data[channel].begin(), data[channel].end(), 0.0);
    writeIndex[channel] = 0;
}

void reallocate(std::unique_ptr<CircularBuffer>& buffer, int numChannels, int length)
{
    // Released first, so handing it to the replacement does not delete it twice.
    CircularBuffer* current = buffer.release();
    buffer.reset(current->realloc(numChannels, length));
}

} // namespace QBK::DSP
