#pragma once

#include "ProductIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// The About page laid over the picture: the product's picture with its version and build written
// on it. The editor shows it by bringing it to the front and it hides itself, behind the opaque
// picture, on any mouse release over it.
class About : public juce::Component
{
public:
    // The component IDs of its parts.
    static constexpr const char* pictureID = "aboutPicture";
    static constexpr const char* versionID = "versionText";

    About(const juce::Image& picture, const juce::String& version,
          juce::Point<int> versionTextTopLeft);
    ~About() override;

    // "VERSION <version> BUILD <build>".
    static juce::String versionText(const ProductIdentity& identity);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    const juce::Point<int> versionTopLeft;
    juce::Label versionLabel;
    juce::ImageComponent aboutBackground{"AboutBackground"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(About)
};

} // namespace QBK
