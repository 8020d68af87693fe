#pragma once

namespace QBK::DSP
{

// What a preparation hands an engine. The processor and the engine decide by the same rule
// whether a preparation changes the settings (and so puts the engine back to its defaults).
struct AudioSettings
{
    double sampleRate = 0.0;
    int blockSize = 0;
    int numInputChannels = 0;
    int numOutputChannels = 0;
};

// Sample rates count as equal within rounding; non-finite rates only when identical.
bool sameSampleRate(double a, double b);

bool sameAudioSettings(const AudioSettings& a, const AudioSettings& b);

} // namespace QBK::DSP
