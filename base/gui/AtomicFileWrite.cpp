#include "AtomicFileWrite.h"

namespace QBK
{

namespace
{
bool writeCompletely(const juce::File& file, const char* bytes, size_t numBytes)
{
    {
        juce::FileOutputStream out(file);
        if (out.failedToOpen() || !out.write(bytes, numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // The stream does not report a short write (a full disk, a file size limit) when it flushes
    // its buffer, but the file's size does.
    return file.getSize() == juce::int64(numBytes);
}
} // namespace

bool writeFileAtomically(const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    const juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    const auto utf8 = text.toUTF8();
    if (!writeCompletely(temporary.getFile(), utf8.getAddress(), utf8.sizeInBytes() - 1))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace QBK
