#include "KeyboardEntry.h"

namespace QBK
{

KeyboardEntry::KeyboardEntry(juce::Component& editorToEnter) : editor(editorToEnter) {}

KeyboardEntry::~KeyboardEntry()
{
    detach();
}

void KeyboardEntry::attachToWindow()
{
    auto* top = editor.getTopLevelComponent();
    if (top == window.getComponent())
        return;
    detach();
    if (top != &editor)
    {
        window = top;
        top->addKeyListener(this);
    }
}

void KeyboardEntry::detach()
{
    if (auto* previous = window.getComponent())
        previous->removeKeyListener(this);
    window = nullptr;
}

bool KeyboardEntry::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const auto modifiers = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::tabKey || modifiers.isCtrlDown() ||
        modifiers.isAltDown() || modifiers.isCommandDown())
        return false;
    // Listeners hear the keys of everything in the window: inside the editor Tab goes round its
    // own controls.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == &editor || editor.isParentOf(focused))
        return false;

    const auto traverser = editor.createKeyboardFocusTraverser();
    const auto controls = traverser->getAllComponents(&editor);
    if (controls.empty())
        return false;
    auto* target = modifiers.isShiftDown() ? controls.back() : controls.front();
    target->grabKeyboardFocus();
    // Arrived by Tab, so it shows its focus mark as any other control reached by Tab does.
    if (target->hasKeyboardFocus(false))
        target->focusGained(juce::Component::focusChangedByTabKey);
    return true;
}

} // namespace QBK
