/*
 * Unpacks a saved state chunk into an XML element, refusing bad input at each layer before the
 * text reaches JUCE: first the header's magic and length, then UTF-8 validity, then
 * StrictXmlCheck. The text runs up to the first zero byte within the smaller of the declared
 * length and the bytes actually present.
 */
#include "StateChunk.h"

#include "StrictXmlCheck.h"

#include <algorithm>

namespace QBK
{

namespace
{
// Strict UTF-8 check: JUCE's text and XML readers trust their input and read past the end of
// a multi-byte sequence that is cut short.
bool isValidUtf8(const unsigned char* text, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = text[i];
        size_t continuation = 0;
        // The lead byte sets the number of continuation bytes. Bytes C0, C1 and F5 upward, and a
        // stray continuation byte in lead position, are refused.
        if (lead < 0x80)
            continuation = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            continuation = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            continuation = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            continuation = 3;
        else
            return false;
        // The remaining bytes after the lead must cover the sequence: E2 82 as the final two bytes
        // fails here.
        if (size - i - 1 < continuation)
            return false;
        for (size_t k = 1; k <= continuation; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
        i += continuation + 1;
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStateChunk(const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != magic)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0)
        return {};

    // The declared length may exceed the bytes given. With 100 bytes and a declared 500, at most
    // 92 bytes are read.
    const auto available = static_cast<size_t>(std::min(sizeInBytes - 8, length));
    const unsigned char* text = bytes + 8;
    const size_t textSize = static_cast<size_t>(
        std::find(text, text + available, static_cast<unsigned char>(0)) - text);
    if (textSize == 0 || !isValidUtf8(text, textSize) ||
        !StrictXmlCheck::isAcceptable(reinterpret_cast<const char*>(text), textSize))
        return {};
    return juce::parseXML(
        juce::String::fromUTF8(reinterpret_cast<const char*>(text), static_cast<int>(textSize)));
}

} // namespace QBK
