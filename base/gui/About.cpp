#include "About.h"

#include "EmbeddedResources.h"

namespace QBK
{

namespace
{
constexpr float labelFontHeight = 14.0f;
// The label is sized for the text at a larger height than it is drawn with, which leaves
// the text room to breathe inside the label's borders.
constexpr float measuringFontHeight = 16.0f;

int measuredWidth(const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    return int(std::ceil(glyphs.getBoundingBox(0, -1, true).getWidth()));
}
} // namespace

juce::String About::versionText(const ProductIdentity& identity)
{
    return juce::String("VERSION ") + identity.version + " BUILD " + identity.build;
}

About::About(const juce::Image& picture, const juce::String& version,
             juce::Point<int> versionTextTopLeft)
    : juce::Component("About"), versionTopLeft(versionTextTopLeft)
{
    setOpaque(true);

    aboutBackground.setComponentID(pictureID);
    aboutBackground.setImage(picture);
    aboutBackground.addMouseListener(this, false);
    addAndMakeVisible(aboutBackground);

    const juce::Font face(EmbeddedResources::typeface());
    versionLabel.setSize(measuredWidth(version, face.withHeight(measuringFontHeight)),
                         int(labelFontHeight));
    versionLabel.setFont(face.withHeight(labelFontHeight));
    versionLabel.setText(version, juce::dontSendNotification);
    versionLabel.setComponentID(versionID);
    addAndMakeVisible(versionLabel);
}

About::~About() = default;

void About::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void About::resized()
{
    aboutBackground.setBounds(getLocalBounds());
    versionLabel.setTopLeftPosition(versionTopLeft);
}

void About::mouseUp(const juce::MouseEvent&)
{
    // Behind the editor's opaque picture the page is out of sight.
    toBack();
}

} // namespace QBK
