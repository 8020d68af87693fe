#pragma once

#include "CommandLine.h"
#include "SettledProcessor.h"

#include <string>
#include <vector>

namespace QBK::Render
{

struct ResponsePoint
{
    double frequency = 0.0; // Hz
    double decibels = 0.0;  // output level relative to input level
};

struct Response
{
    std::vector<ResponsePoint> points; // log-spaced, lowest frequency first
    double sampleRate = 0.0;
    double levelDbfs = 0.0; // peak level of the measuring sweep
};

// Measures the small-signal magnitude response of the settings through the plug-in's own
// processor (mono, at setup's rate, block size and precision): an exponential sine sweep at
// -40 dBFS goes through it, the impulse response is recovered by dividing the spectra, windowed
// to keep the linear part, and evaluated from 20 Hz to 20 kHz (or just below Nyquist).
Response measureResponse(const std::vector<SettingStep>& settings, ProcessingSetup setup);

// The response as "frequency_hz,magnitude_db" lines under that header.
std::string responseCsv(const Response& response);

} // namespace QBK::Render
