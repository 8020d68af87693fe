/*
 * Turns the compiled-in binary data into images and a typeface. Images go through JUCE's image
 * cache, and the typeface is built only once.
 */
#include "EmbeddedResources.h"

#include "CommonBinaryData.h"

namespace QBK::EmbeddedResources
{

juce::Image imageFromBytes(const void* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0)
        return {};
    return juce::ImageCache::getFromMemory(data, numBytes);
}

juce::Image commonImage(const char* resourceName)
{
    auto numBytes = 0;
    const auto* data = CommonBinaryData::getNamedResource(resourceName, numBytes);
    return imageFromBytes(data, numBytes);
}

juce::Typeface::Ptr typeface()
{
    // A function-local static is initialised once, even with concurrent callers, and every caller
    // shares the same Ptr.
    static const auto face = juce::Typeface::createSystemTypefaceFor(
        CommonBinaryData::source_sans_pro_otf, size_t(CommonBinaryData::source_sans_pro_otfSize));
    return face;
}

} // namespace QBK::EmbeddedResources
