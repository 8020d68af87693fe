#pragma once

#include "Engraving.h"

namespace QBK::Artwork
{

// Engraves the marks and legends around a knob. Positions are given as a proportion 0..1 of the
// knob's travel and turned into angles with the same arc the knob strips are drawn for, so a
// pointer in frame i lands on the mark of value i.
class ScalePainter
{
public:
    struct Dial
    {
        juce::Point<float> centre;
        float markInner; // radius where a mark starts
        float markOuter; // radius where a major mark ends
        float legendGap; // space between the end of the marks and a legend
        float legendHeight;
    };

    ScalePainter(const Engraving& engraving, juce::Colour paint);

    void majorMark(juce::Graphics& g, const Dial& dial, double proportion) const;
    void minorMark(juce::Graphics& g, const Dial& dial, double proportion) const;
    void legend(juce::Graphics& g, const Dial& dial, double proportion,
                const juce::String& text) const;

    // Engraved groove along the arc between two marks, joining them into one scale.
    void arc(juce::Graphics& g, const Dial& dial, double fromProportion, double toProportion) const;

private:
    void engravedStroke(juce::Graphics& g, const juce::Path& path, float width) const;
    void engravedFill(juce::Graphics& g, const juce::Path& path) const;

    const Engraving& engraving;
    juce::Colour paint;
};

// Point at `radius` from `centre` in the direction of a rotary-arc angle (clockwise from 12).
juce::Point<float> pointOnDial(juce::Point<float> centre, float radius, double angle);

} // namespace QBK::Artwork
