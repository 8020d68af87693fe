#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK
{

// Tab from the window around the editor into the editor's first control (Shift-Tab: its last).
// A host's window keeps its keys; in the standalone application, though, nothing inside the
// editor has the focus when the window opens, and the window's own buttons come first in its
// order, so without this Tab would never reach the panel.
class KeyboardEntry : private juce::KeyListener
{
public:
    explicit KeyboardEntry(juce::Component& editorToEnter);
    ~KeyboardEntry() override;

    // Listens to the editor's current window (call when the editor moves to another).
    void attachToWindow();

    bool keyPressed(const juce::KeyPress& key, juce::Component* window) override;

private:
    void detach();

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> window;
};

} // namespace QBK
