#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace QBK::Render
{

// Whether a reader's samples have a width its format can decode. JUCE's WAV and AIFF readers
// decode 8, 16, 24 and 32 bits; any other width in a header is damage. Reading such a file gives
// garbage at best, and a frame wider than the readers' 5760-byte buffer makes them loop for ever
// (a stereo AIFF header claiming 30000 bits per sample, or a negative width read as unsigned).
// The codecs (FLAC, Ogg Vorbis) decode every width they report.
inline bool hasDecodableSampleWidth(const juce::AudioFormatReader& reader)
{
    const juce::String format = reader.getFormatName();
    if (format != juce::WavAudioFormat().getFormatName() &&
        format != juce::AiffAudioFormat().getFormatName())
        return true;
    const unsigned int bits = reader.bitsPerSample;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace QBK::Render
