#pragma once

#include <juce_core/juce_core.h>

namespace QBK::Render
{

// The first chunk of a RIFF (WAV) stream that claims more bytes than the stream holds, or an
// empty string. JUCE's WAV reader trusts a metadata chunk's length: a damaged "smpl" or "cue "
// chunk that claims hundreds of megabytes makes it allocate that much and loop over millions of
// entries before it returns. Only the sample data may run past the end (a recording cut short).
// Reads only the chunk headers, at most one per 8 bytes of the stream; leaves the stream's
// position where it was. Streams that are not RIFF give an empty string.
juce::String overlongRiffChunk(juce::InputStream& stream);

} // namespace QBK::Render
