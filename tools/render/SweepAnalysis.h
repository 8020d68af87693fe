#pragma once

#include <vector>

namespace QBK::Render::SweepAnalysis
{

// An exponential sine sweep from startHz to endHz, of the given peak level, with short fades
// so that it starts and ends at rest.
std::vector<double> exponentialSweep(double sampleRate, double seconds, double startHz,
                                     double endHz, double peak);

// The magnitude response, in dB, at the given frequencies of the system that turned sweep
// (starting at startHz) into output (the same length, aligned to the input). The spectra are
// divided, the resulting impulse response is windowed to its first windowSeconds (plus a
// little before zero for filters that ring ahead), which leaves out the distortion products an
// exponential sweep sorts ahead of the linear part, and its spectrum is read at each frequency.
std::vector<double> magnitudeDb(const std::vector<double>& sweep, const std::vector<double>& output,
                                double sampleRate, double startHz,
                                const std::vector<double>& frequencies, double windowSeconds = 1.0);

// count log-spaced frequencies from lowHz to highHz, both included.
std::vector<double> logFrequencies(double lowHz, double highHz, int count);

} // namespace QBK::Render::SweepAnalysis
