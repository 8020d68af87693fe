#pragma once

#include <juce_core/juce_core.h>

namespace QBK
{

// Writes `text` as UTF-8, byte for byte (no line-end conversion, no byte-order mark), to a
// temporary file beside `target` and renames it over `target` once every byte is on disk. Readers
// see the old content or the new one, never a mixture, and a failed write leaves the old file.
bool writeFileAtomically(const juce::File& target, const juce::String& text);

} // namespace QBK
