#pragma once

#include "EditorParts.h"
#include "TarvelEditor.h"
#include "TarvelProcessor.h"

#include <gtest/gtest.h>

namespace EditorTest
{

// A processor as the plug-in entry builds it, and its editor created through the factory.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override { openEditor(); }
    void TearDown() override { editor.reset(); }

    void openEditor()
    {
        editor.reset();
        editor.reset(dynamic_cast<QBK::TarvelEditor*>(processor->createEditor()));
        ASSERT_NE(editor, nullptr);
    }

    juce::RangedAudioParameter& parameter(const juce::String& id)
    {
        return *processor->findParameter(id);
    }

    QBK::Knob& knob(const juce::String& id)
    {
        for (auto* k : editor->knobs())
            if (k->getComponentID() == id)
                return *k;
        throw std::runtime_error("no knob for " + id.toStdString());
    }

    // A part of the editor's frame by its component ID (QBK::EditorParts, QBK::About).
    template <typename Part = juce::Component> Part& part(const char* id)
    {
        return TestEditor::part<Part>(*editor, id);
    }

    // A click as the framework delivers it: posted, then handled on the message loop.
    static void click(juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    std::unique_ptr<QBK::TarvelProcessor> processor = QBK::TarvelProcessor::create();
    std::unique_ptr<QBK::TarvelEditor> editor;
};

} // namespace EditorTest
