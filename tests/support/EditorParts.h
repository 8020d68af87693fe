#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

namespace TestEditor
{

inline juce::Component* findPart(juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* inside = findPart(*child, id))
            return inside;
    }
    return nullptr;
}

// A part of an editor found by its component ID, at any depth: the frame keeps its parts to
// itself, so tests reach them as a user's tools would.
template <typename Part> Part& part(juce::Component& editor, const juce::String& id)
{
    if (auto* found = dynamic_cast<Part*>(findPart(editor, id)))
        return *found;
    throw std::runtime_error("no part " + id.toStdString());
}

} // namespace TestEditor
