#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace QBK::Render
{

// The audio formats this build of the renderer reads and writes. Debian has no MinGW builds of
// the FLAC and Ogg Vorbis libraries, so the Windows build has WAV and AIFF only, and says so
// wherever a user meets the difference (--help, a FLAC or Ogg file given to it).
#if JUCE_USE_FLAC && JUCE_USE_OGGVORBIS
inline constexpr bool hasCodecs = true;
inline constexpr const char* readableFormats = "WAV, AIFF, FLAC or Ogg Vorbis";
inline constexpr const char* writableNames = ".wav, .aif, .aiff or .flac";
#else
inline constexpr bool hasCodecs = false;
inline constexpr const char* readableFormats = "WAV or AIFF";
inline constexpr const char* writableNames = ".wav, .aif or .aiff";
#endif
inline constexpr const char* codecsMissing =
    "this Windows build of tarvel-render reads and writes WAV and AIFF only";

// The name of a codec format this build lacks when the file starts like one, else empty.
inline juce::String missingCodecOf(juce::InputStream& stream)
{
    if (hasCodecs)
        return {};
    char magic[4] = {};
    stream.setPosition(0);
    const bool complete = stream.read(magic, 4) == 4;
    stream.setPosition(0);
    if (complete && juce::String(magic, 4) == "fLaC")
        return "FLAC";
    if (complete && juce::String(magic, 4) == "OggS")
        return "Ogg Vorbis";
    return {};
}

} // namespace QBK::Render
