#pragma once

namespace QBK::Render
{

// The audio formats the renderer reads and writes, as its messages name them. Every build has
// JUCE's FLAC and Ogg Vorbis formats (on Windows from Debian's sources, cross-built).
inline constexpr const char* readableFormats = "WAV, AIFF, FLAC, Ogg Vorbis";
inline constexpr const char* writableNames = ".wav, .aif, .aiff or .flac";

} // namespace QBK::Render
