#pragma once

#include "Knob.h"
#include "Toggle.h"

#include <juce_core/juce_core.h>

namespace QBK
{

class BaseProcessor;

// The listing "Save Preset..." writes for an editor's bound controls: a title line, an empty
// line, then "ID: value" for every knob and "ID: 1 On" / "ID: 0 Off" for every registered
// switch, each line ended by CR LF. The values are the ones the controls show.
juce::String composePresetExport(const BaseProcessor& processor,
                                 const juce::OwnedArray<Knob>& knobs,
                                 const juce::OwnedArray<Toggle>& toggles);

// A number as C's "%g" writes it in the "C" locale: six significant digits, trailing zeros
// dropped, exponent form below 1e-4 and from 1e6 on, and always "." as decimal separator.
juce::String formatGeneralNumber(double value);

} // namespace QBK
