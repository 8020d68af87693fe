#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Probe
{

// Each command prints what it found, one fact a line, and returns the process's exit status:
// 0 when every check held, 1 when one failed, 2 for a usage mistake.

// Loads the bundle, checks what a host sees of Tarvel (parameters, latency, programs, the fresh
// state chunk), restores a state chunk into a second instance and renders the test signal
// through that instance into `output` (32-bit float WAV).
int checkAndRender(const juce::File& bundle, const juce::File& output);

// Shows the bundle's editor in a window for `seconds`, so that the screen can be captured from
// outside, and prints the editor's area on the screen. (A hosted editor is the plug-in's own
// native window inside the host's, so the host cannot draw it into a picture itself.)
int showEditor(const juce::File& bundle, int seconds);

// Windows: processBlock of the processor compiled into this program allocates nothing while
// every control moves.
int checkAudioPath();

// The engine's kernel sets on this machine, flush-to-zero, and the embedded typeface.
int reportPlatform();

// Relative difference (RMS of the difference over RMS of `reference`) of two WAV files of equal
// layout, in dB; fails above `limitDb`.
int compareFiles(const juce::File& reference, const juce::File& candidate, double limitDb);

} // namespace Probe
