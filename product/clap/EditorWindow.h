#pragma once

#include "UserSettings.h"

#include <clap/ext/gui.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::TarvelClap
{

// Tarvel's editor embedded in a window the host gives (X11 on Linux, Win32 on Windows). Its
// sizes are the GUI Size preference's, times the host's scale; the host may pick one of them and
// hears of a size the user picked in the editor's menu. Main thread only.
class EditorWindow
{
public:
    explicit EditorWindow(TarvelProcessor& model);
    ~EditorWindow();

    static bool supportsApi(const char* api, bool floating);
    static const char* preferredApi();

    bool attachTo(const clap_window_t& window);
    void setVisible(bool visible);
    // The window's size in the host's (physical) pixels.
    void size(uint32_t& width, uint32_t& height) const;
    // The GUI Size whose window is nearest to the size asked for.
    void nearestOfferedSize(uint32_t& width, uint32_t& height) const;
    // The host's size: one of the offered ones becomes the user's GUI Size; others are refused.
    bool takeHostSize(uint32_t width, uint32_t height);
    // Whether the size changed since the last call (the user picked another GUI Size).
    bool sizeChanged();

private:
    double pixelsPerUnit() const;
    void offeredSize(float userFactor, uint32_t& width, uint32_t& height) const;
    MenuChoice nearestChoice(uint32_t width, uint32_t height) const;

    TarvelProcessor& model;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    uint32_t reportedWidth = 0;
    uint32_t reportedHeight = 0;

    JUCE_DECLARE_NON_COPYABLE(EditorWindow)
};

} // namespace QBK::TarvelClap
