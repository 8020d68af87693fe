#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace QBK::Render
{

// Writes a file through a hidden temporary file beside it and renames it into place only when
// writeContent succeeded, so a failure never leaves a partial file or harms an existing one.
// Throws std::runtime_error naming the file.
void writeFileSafely(const juce::File& file,
                     const std::function<bool(juce::OutputStream&)>& writeContent);

// Throws UsageError when the file's folder does not exist or the path is a folder.
void checkOutputLocation(const juce::File& file);

} // namespace QBK::Render
