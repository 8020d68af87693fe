#pragma once

#include <juce_core/juce_core.h>

namespace QBK::Render
{

// JUCE writes a mono or stereo 32-bit float WAV with the 16-byte format chunk of integer PCM and
// no 'fact' chunk. Strict readers want the 18-byte form (with its zero extension size) and the
// 'fact' chunk that every non-PCM WAV carries. Both fit into the padding JUCE leaves at the
// start of the header, so the header is rewritten in place and the samples do not move.
//
// Changes the finished file only when its header is exactly that layout; returns whether it did.
bool completeFloatWavHeader(const juce::File& wav);

} // namespace QBK::Render
