#pragma once

#include <juce_graphics/juce_graphics.h>

// Tarvel's pictures, drawn by tools/artwork and compiled into the plug-in. A name that is not in
// the catalogue gives an empty image (its control then draws nothing) rather than an error.
namespace QBK::TarvelPictures
{
juce::Image named(const char* resourceName);
} // namespace QBK::TarvelPictures
