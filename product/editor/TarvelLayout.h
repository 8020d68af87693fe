#pragma once

#include "TarvelParameters.h"

// Where the face's controls sit, in logical window coordinates (the window is 1280 x 269, the
// picture 1280 x 240). The editor places its controls from this table and the artwork generator
// paints the scales and labels around the same points, so the two cannot drift apart.
namespace QBK::TarvelLayout
{

struct KnobPlace
{
    const char* resourceName;
    int numFrames;
    int centreX;
    int centreY;
    int size;
    int parameterIndex;
    const char* title; // what assistive technology calls the control
};

struct SwitchPlace
{
    const char* resourceName;
    int x;
    int y;
    const char* title;
};

constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 240;
constexpr int switchSize = 80;

constexpr SwitchPlace inOutSwitch{"Switch_png", 126, 82, "Equaliser in"};
constexpr SwitchPlace powerSwitch{"Power_png", 1078, 19, "Power"};

// A stepped knob has one frame per entry of its selector; the others have 101.
constexpr int continuousFrames = 101;
constexpr int steppedFrames(TarvelParameters::Index selector)
{
    return TarvelParameters::parameter(selector).numChoices;
}

// In the order they are added to the window; the last one is the output level knob.
constexpr KnobPlace knobs[] = {
    {"SteppedKnobA_png", steppedFrames(TarvelParameters::LowFreq), 272, 120, 110,
     TarvelParameters::LowFreq, "Low frequency"},
    {"Knob_png", continuousFrames, 414, 116, 110, TarvelParameters::LowBoost, "Low boost"},
    {"SteppedKnobB_png", steppedFrames(TarvelParameters::MidFreq), 564, 120, 110,
     TarvelParameters::MidFreq, "Mid frequency"},
    {"Knob_png", continuousFrames, 710, 116, 110, TarvelParameters::MidCut, "Mid cut"},
    {"SteppedKnobA_png", steppedFrames(TarvelParameters::HiFreq), 855, 120, 110,
     TarvelParameters::HiFreq, "High frequency"},
    {"Knob_png", continuousFrames, 1006, 116, 110, TarvelParameters::HiBoost, "High boost"},
    {"PowerKnob_png", continuousFrames, 1117, 148, 100, TarvelParameters::Pow, "Output level"},
};
constexpr int numKnobs = int(sizeof(knobs) / sizeof(knobs[0]));
inline constexpr const KnobPlace& outputKnob = knobs[numKnobs - 1];

// The maker's nameplate on the left is the hotspot that opens the About overlay.
constexpr int aboutHotspotX = 13;
constexpr int aboutHotspotY = 67;
constexpr int aboutHotspotSize = 113;

} // namespace QBK::TarvelLayout
