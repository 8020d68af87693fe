#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QBK
{

// Decoding of the maker's pictures and font compiled into the plug-in (the product's own
// pictures reach the frame as images). A name that is not in the catalogue gives an empty image
// (controls then draw nothing) rather than an error.
namespace EmbeddedResources
{
juce::Image commonImage(const char* resourceName);
juce::Image imageFromBytes(const void* data, int numBytes);

// The editor's one typeface, decoded once and shared.
juce::Typeface::Ptr typeface();
} // namespace EmbeddedResources

} // namespace QBK
