#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK
{

// Decoding of the pictures and the font compiled into the plug-in. A name that is not in a
// catalogue gives an empty image (controls then draw nothing) rather than an error.
namespace EmbeddedResources
{
juce::Image pluginImage(const char* resourceName);
juce::Image commonImage(const char* resourceName);
juce::Image imageFromBytes(const void* data, int numBytes);

// The editor's one typeface, decoded once and shared.
juce::Typeface::Ptr typeface();
} // namespace EmbeddedResources

} // namespace QBK
