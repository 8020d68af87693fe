#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// The About page laid over the picture. The editor shows it by bringing it to the front and it
// hides itself, behind the opaque picture, on any mouse release over it.
class About : public juce::Component
{
public:
    explicit About(const juce::Image& picture);
    ~About() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& e) override;

    static juce::String makeVersionText();

    juce::Label versionLabel;
    juce::ImageComponent aboutBackground{"AboutBackground"};
    const juce::String versionText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(About)
};

} // namespace QBK
