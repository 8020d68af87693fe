#pragma once

#include <juce_core/juce_core.h>

namespace QBK::Render
{

// The first chunk of an AIFF (or AIFC) stream that JUCE's reader would trust past what it holds,
// or an empty string: a chunk other than the sample data that claims more bytes than the stream
// holds (the reader allocates and reads what a header claims), or a "MARK" or "COMT" chunk that
// counts more markers or comments than its bytes can hold. The reader loops over such a count
// whatever the chunk's size, so a few bytes per chunk cost it 65535 entries each, and a small
// file of many such chunks kept it busy for minutes. Reads only the chunk headers and counts;
// leaves the stream's position where it was. Streams that are not AIFF give an empty string.
juce::String damagedAiffChunk(juce::InputStream& stream);

} // namespace QBK::Render
