/*
 * Looks up a picture by name among the compiled-in resources and decodes its bytes into an image.
 */
#include "TarvelPictures.h"

#include "EmbeddedResources.h"
#include "PluginBinaryData.h"

namespace QBK::TarvelPictures
{

juce::Image named(const char* resourceName)
{
    auto numBytes = 0;
    const auto* data = PluginBinaryData::getNamedResource(resourceName, numBytes);
    return EmbeddedResources::imageFromBytes(data, numBytes);
}

} // namespace QBK::TarvelPictures
