#pragma once

namespace QBK::Render
{

// The audio formats this build of the renderer reads and writes (JUCE_USE_FLAC and
// JUCE_USE_OGGVORBIS come from the build's compile definitions). Debian has no MinGW builds of
// the FLAC and Ogg Vorbis libraries, so the Windows build has WAV and AIFF only, and says so
// wherever a user meets the difference (--help, a FLAC or Ogg file given to it).
#if JUCE_USE_FLAC && JUCE_USE_OGGVORBIS
inline constexpr bool hasCodecs = true;
inline constexpr const char* readableFormats = "WAV, AIFF, FLAC, Ogg Vorbis";
inline constexpr const char* writableNames = ".wav, .aif, .aiff or .flac";
#else
inline constexpr bool hasCodecs = false;
inline constexpr const char* readableFormats = "WAV, AIFF";
inline constexpr const char* writableNames = ".wav, .aif or .aiff";
#endif
inline constexpr const char* codecsMissing =
    "this Windows build of tarvel-render reads and writes WAV and AIFF only";

} // namespace QBK::Render
