/*
 * Validates a saved state file in stages before its bytes reach the processor. readWholeFile
 * bounds what is read, and loadStateFile checks the header's magic and the XML root against the
 * processor's state type. checkParameterValues then inspects each known parameter's value. Any
 * failure throws UsageError naming the file; on success the whole chunk, header included, is
 * returned.
 */
#include "StateFile.h"

#include "StateChunk.h"
#include "UsageError.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace QBK::Render
{

namespace
{
constexpr juce::uint32 chunkMagic = 0x21324356;
constexpr size_t headerSize = 8;
// Far beyond any chunk the plug-in writes (under a kilobyte for its own parameters).
constexpr juce::int64 largestStateFile = 16 << 20;

bool isNumber(const juce::String& text)
{
    const std::string plain = text.trim().toStdString();
    char* end = nullptr;
    // The whole trimmed text must parse and be finite: "0.5" passes, while "0.5x", "inf", "nan"
    // and an empty string fail.
    const double value = std::strtod(plain.c_str(), &end);
    return !plain.empty() && *end == '\0' && std::isfinite(value);
}

[[noreturn]] void reject(const juce::File& file, const juce::String& problem)
{
    throw UsageError(("bad state file " + file.getFullPathName() + ": " + problem).toStdString());
}

// Only a regular file of bounded size: a device or a pipe given by mistake could be read for
// ever.
juce::MemoryBlock readWholeFile(const juce::File& file)
{
    if (!file.existsAsFile())
        throw UsageError(("state file not found: " + file.getFullPathName()).toStdString());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error))
        reject(file, "not a regular file");
    // largestStateFile is 16 << 20, 16777216 bytes. The size is checked before loading, so an
    // oversized file is never read into memory.
    if (file.getSize() > largestStateFile)
        reject(file, "larger than any Tarvel state chunk");
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        throw UsageError(("cannot read state file " + file.getFullPathName()).toStdString());
    return data;
}

void checkParameterValues(const juce::File& file, const juce::XmlElement& root,
                          const BaseProcessor& processor)
{
    int known = 0;
    for (const auto* child : root.getChildWithTagNameIterator("PARAM"))
    {
        const juce::String id = child->getStringAttribute("id");
        if (processor.findParameter(id) == nullptr)
            continue;
        ++known;
        // Unknown ids are skipped and a missing value attribute is accepted; only a present value
        // that is not a finite number fails.
        if (child->hasAttribute("value") && !isNumber(child->getStringAttribute("value")))
            reject(file, id + " has the value \"" + child->getStringAttribute("value") + "\"");
    }
    // At least one PARAM must carry an id the processor knows.
    if (known == 0)
        reject(file, "it holds no Tarvel parameter");
}
} // namespace

juce::MemoryBlock loadStateFile(const juce::File& file, const BaseProcessor& processor)
{
    juce::MemoryBlock data = readWholeFile(file);
    // The data must be longer than the 8-byte header, and its first four bytes, read
    // little-endian, must equal chunkMagic.
    if (data.getSize() <= headerSize ||
        juce::ByteOrder::littleEndianInt(data.getData()) != chunkMagic)
        reject(file, "not a Tarvel state chunk");

    const auto xml = parseStateChunk(data.getData(), static_cast<int>(data.getSize()));
    if (xml == nullptr)
        reject(file, "its settings are not readable XML");
    if (!xml->getTagName().equalsIgnoreCase(processor.stateType()))
        reject(file, "its settings are for another plug-in (root \"" + xml->getTagName() + "\")");
    checkParameterValues(file, *xml, processor);
    return data;
}

} // namespace QBK::Render
