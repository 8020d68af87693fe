/*
 * Guards output paths: writeFileSafely writes through a hidden temporary file beside the target
 * and replaces the target only on success, and checkOutputLocation turns a bad path into a usage
 * error before any work.
 */
#include "OutputFiles.h"

#include "StopRequest.h"
#include "UsageError.h"

#include <stdexcept>

namespace QBK::Render
{

void writeFileSafely(const juce::File& file,
                     const std::function<bool(juce::OutputStream&)>& writeContent)
{
    const auto failure = [&file]
    { return std::runtime_error(("cannot write " + file.getFullPathName()).toStdString()); };
    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    const RemovedOnImmediateExit partialFile(temporary.getFile());
    {
        juce::FileOutputStream stream(temporary.getFile());
        if (stream.failedToOpen() || !writeContent(stream))
            throw failure();
        // Flushing before the status check catches buffered bytes that fail to reach the disk,
        // instead of losing that failure when the stream closes.
        stream.flush();
        if (stream.getStatus().failed())
            throw failure();
    }
    // The stream's scope has ended here, so the temporary is closed before it is moved over the
    // target.
    if (!temporary.overwriteTargetFileWithTemporary())
        throw failure();
}

void checkOutputLocation(const juce::File& file)
{
    if (file.isDirectory())
        throw UsageError(("the output is a folder: " + file.getFullPathName()).toStdString());
    if (!file.getParentDirectory().isDirectory())
        throw UsageError(
            ("the output folder does not exist: " + file.getParentDirectory().getFullPathName())
                .toStdString());
}

} // namespace QBK::Render
