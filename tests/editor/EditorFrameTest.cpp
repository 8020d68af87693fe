/*
 * Tests the editor created for the fixture's processor: its fixed size, where every child sits,
 * which frames the knobs show for parameter values, and which host parameter index each control
 * answers. It also covers the About overlay's stacking, the version label's size and the preset
 * selector. Parts are looked up by component ID through the fixture, and clicks are run through
 * the message loop before any check.
 */
#include "EditorFixture.h"
#include "EmbeddedResources.h"
#include "TarvelPictures.h"

namespace
{

// An empty subclass only gives these tests their own suite name over the shared fixture.
class EditorFrame : public EditorTest::EditorFixture
{
};

TEST_F(EditorFrame, HasTheFixedSizeOfThePicture)
{
    EXPECT_EQ(editor->getWidth(), 1280);
    EXPECT_EQ(editor->getHeight(), 269);
    // The height of 269 is the 240-pixel picture plus the 29-pixel strip below it that holds the
    // banner, preset selector and menu button.
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1280, 269));

    // A host asking for another size gets the fixed size back.
    editor->setSize(1600, 400);
    // A resize request is refused: the bounds stay exactly as before.
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1280, 269));
}

TEST_F(EditorFrame, LaysOutEveryChild)
{
    struct Placement
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Placement frame[] = {
        {"picture", &part(QBK::EditorParts::picture), {0, 0, 1280, 240}},
        {"banner", &part<juce::Button>(QBK::EditorParts::banner), {2, 242, 171, 27}},
        {"preset selector",
         &part<QBK::PresetManager>(QBK::EditorParts::presetSelector),
         {780, 241, 120, 20}},
        {"menu button", &part<juce::Button>(QBK::EditorParts::menuButton), {1234, 241, 23, 27}},
        {"About overlay", &part<QBK::About>(QBK::EditorParts::aboutPage), {0, 0, 1280, 240}},
        {"About hotspot", &part<juce::Button>(QBK::EditorParts::aboutHotspot), {13, 67, 113, 113}},
        {"in/out switch", editor->toggles()[0], {126, 82, 80, 80}},
        {"power switch", &editor->powerSwitch(), {1078, 19, 80, 80}},
    };
    for (const auto& p : frame)
    {
        SCOPED_TRACE(p.what);
        // Each part must be a direct, visible child of the editor, not nested inside another
        // component.
        EXPECT_EQ(p.component->getParentComponent(), editor.get());
        EXPECT_TRUE(p.component->isVisible());
        EXPECT_EQ(p.component->getBounds(), p.bounds);
    }
    // The combo box is found by ID, but its bounds are relative to the preset selector, so it
    // fills that component from 0, 0.
    EXPECT_EQ(part<juce::ComboBox>(QBK::PresetManager::boxID).getBounds(),
              juce::Rectangle<int>(0, 0, 120, 20));

    const std::pair<const char*, juce::Rectangle<int>> knobs[] = {
        {"LowFreq", {217, 65, 110, 110}}, {"LowBoost", {359, 61, 110, 110}},
        {"MidFreq", {509, 65, 110, 110}}, {"MidCut", {655, 61, 110, 110}},
        {"HiFreq", {800, 65, 110, 110}},  {"HiBoost", {951, 61, 110, 110}},
        {"Pow", {1067, 98, 100, 100}},
    };
    // The knob list follows the ID order above, and the output knob is its last entry.
    ASSERT_EQ(editor->knobs().size(), 7);
    for (auto i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(knobs[i].first);
        EXPECT_EQ(editor->knobs()[i]->getComponentID(), knobs[i].first);
        EXPECT_EQ(editor->knobs()[i]->getBounds(), knobs[i].second);
    }
    EXPECT_EQ(&editor->outputKnob(), editor->knobs()[6]);
}

TEST_F(EditorFrame, KnobsShowTheFramesOfTheirParameters)
{
    // Choice parameters: entry i is frame i; amounts: 101 frames over 0..1.
    parameter("MidFreq").setValueNotifyingHost(parameter("MidFreq").convertTo0to1(7.0f));
    parameter("HiBoost").setValueNotifyingHost(0.5f);
    EXPECT_EQ(knob("MidFreq").currentFrame(), 7);
    EXPECT_EQ(knob("HiBoost").currentFrame(), 50);
    // LowFreq is never set here, so it shows the frame of its default entry.
    EXPECT_EQ(knob("LowFreq").currentFrame(), 2); // default "500 CPS"
}

TEST_F(EditorFrame, AnswersTheHostIndexOfTheParameterUnderAControl)
{
    const std::pair<const char*, int> hostIndices[] = {
        {"EQIn", 0},   {"LowFreq", 1}, {"LowBoost", 2}, {"MidFreq", 3},
        {"MidCut", 4}, {"HiFreq", 5},  {"HiBoost", 6},  {"Pow", 7},
    };
    for (const auto& [id, index] : hostIndices)
    {
        SCOPED_TRACE(id);
        auto* control = editor->findChildWithID(id);
        ASSERT_NE(control, nullptr);
        // Host indices run 0 to 7 in parameter order, EQIn first and Pow last.
        EXPECT_EQ(editor->getControlParameterIndex(*control), index);
    }

    for (juce::Component* other :
         {static_cast<juce::Component*>(&editor->powerSwitch()),
          static_cast<juce::Component*>(&part<juce::Button>(QBK::EditorParts::menuButton)),
          static_cast<juce::Component*>(&part<juce::Button>(QBK::EditorParts::banner)),
          static_cast<juce::Component*>(&part<juce::Button>(QBK::EditorParts::aboutHotspot)),
          static_cast<juce::Component*>(&part(QBK::EditorParts::picture))})
        EXPECT_EQ(editor->getControlParameterIndex(*other), -1);
}

TEST_F(EditorFrame, KnobBoundToAMissingParameterMovesFreely)
{
    // Index 40 has no parameter, so the added knob is bound to nothing: it keeps any value set on
    // it, answers -1, and is still appended to the knob list.
    ASSERT_EQ(processor->parameterAt(40), nullptr);
    auto* stray = new QBK::Knob(QBK::TarvelPictures::named("Knob_png"), 101, {50, 50, 40, 40});
    editor->addKnob(stray, 40);
    stray->setValue(0.3);
    EXPECT_DOUBLE_EQ(stray->getValue(), 0.3);
    EXPECT_EQ(editor->getControlParameterIndex(*stray), -1);
    EXPECT_EQ(editor->knobs().getLast(), stray);
}

TEST_F(EditorFrame, AboutOverlayStartsHiddenAndTogglesWithClicks)
{
    auto frontmost = [this]
    { return editor->getChildComponent(editor->getNumChildComponents() - 1); };
    // Child index 0 puts the overlay behind every other child, which is how it starts out hidden.
    EXPECT_EQ(editor->getIndexOfChildComponent(&part<QBK::About>(QBK::EditorParts::aboutPage)), 0);

    click(part<juce::Button>(QBK::EditorParts::aboutHotspot));
    // A hotspot click brings the overlay to the front.
    EXPECT_EQ(frontmost(), &part<QBK::About>(QBK::EditorParts::aboutPage));

    const auto where = juce::Point<float>(400.0f, 100.0f);
    // A release on the overlay's picture, with the overlay as originator, is passed straight to
    // mouseUp and sends the overlay back to index 0.
    const juce::MouseEvent release(
        juce::Desktop::getInstance().getMainMouseSource(), where, juce::ModifierKeys(), 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f, &part(QBK::About::pictureID),
        &part<QBK::About>(QBK::EditorParts::aboutPage), juce::Time::getCurrentTime(), where,
        juce::Time::getCurrentTime(), 1, false);
    part<QBK::About>(QBK::EditorParts::aboutPage).mouseUp(release);
    EXPECT_EQ(editor->getIndexOfChildComponent(&part<QBK::About>(QBK::EditorParts::aboutPage)), 0);

    // A new editor always starts with the overlay hidden.
    click(part<juce::Button>(QBK::EditorParts::aboutHotspot));
    // The click just before leaves the overlay in front, so this checks that the reopened editor
    // starts with it at the back regardless.
    openEditor();
    EXPECT_EQ(editor->getIndexOfChildComponent(&part<QBK::About>(QBK::EditorParts::aboutPage)), 0);
}

TEST_F(EditorFrame, VersionLabelIsSizedForTheTextAtSixteenPoints)
{
    auto& label = part<juce::Label>(QBK::About::versionID);
    EXPECT_EQ(label.getText(), "VERSION " TARVEL_VERSION " BUILD " TARVEL_BUILD_NUMBER);
    // The label is shown at 14 points but sized by the width its text takes at 16 points, rounded
    // up, which leaves room to spare at 14 points.
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 14.0f);
    EXPECT_EQ(label.getFont().getTypefaceName(), "Source Sans Pro");

    const juce::Font face(QBK::EmbeddedResources::typeface());
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(face.withHeight(16.0f), label.getText(), 0.0f, 0.0f);
    const auto widthAt16 = glyphs.getBoundingBox(0, -1, true).getWidth();
    EXPECT_EQ(label.getWidth(), int(std::ceil(widthAt16)));
    EXPECT_EQ(label.getHeight(), 14);
    EXPECT_GT(float(label.getWidth()), face.withHeight(14.0f).getStringWidthFloat(label.getText()));
}

TEST_F(EditorFrame, VersionLabelSitsInsideTheAboutPicture)
{
    const auto& label = part<juce::Label>(QBK::About::versionID);
    EXPECT_EQ(label.getY(), 15);
    // The label's right edge must not pass the overlay's width.
    EXPECT_LE(label.getRight(), part<QBK::About>(QBK::EditorParts::aboutPage).getWidth());
}

TEST_F(EditorFrame, PresetSelectorListsTheFactoryPresets)
{
    auto& box = part<juce::ComboBox>(QBK::PresetManager::boxID);
    ASSERT_EQ(box.getNumItems(), processor->factoryPresetCount());
    EXPECT_EQ(box.getText(), "");
    EXPECT_EQ(box.getTextWhenNothingSelected(), "No preset Selected");
    for (auto i = 0; i < processor->factoryPresetCount(); ++i)
    {
        // Item IDs are the preset index plus 1, since a ComboBox item ID of 0 means nothing is
        // selected; the box starts with no selection.
        EXPECT_EQ(box.getItemId(i), processor->factoryPreset(i).index + 1);
        EXPECT_EQ(box.getItemText(i), processor->factoryPreset(i).name);
    }
}

TEST_F(EditorFrame, PresetPickAppliesBeforeAnyAudio)
{
    // A fresh processor holds back the host's first program change; the user's first pick in
    // the editor applies all the same, and the hold stays for the host.
    ASSERT_TRUE(processor->holdsProgramChange());
    auto& box = part<juce::ComboBox>(QBK::PresetManager::boxID);
    box.setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(processor->getCurrentProgram(), 2);
    // The pick sets the current program and writes that preset's stored value into LowBoost.
    EXPECT_FLOAT_EQ(parameter("LowBoost").getValue(), processor->factoryPreset(2).values[3]);

    processor->setCurrentProgram(4);
    // The host's setCurrentProgram(4) is still ignored while the hold lasts, even after the
    // editor's pick.
    EXPECT_EQ(processor->getCurrentProgram(), 2) << "the host's first call is still held back";

    box.setSelectedItemIndex(5, juce::sendNotificationSync);
    // A second pick in the editor still applies, so the hold affects only host calls.
    EXPECT_EQ(processor->getCurrentProgram(), 5);
}

} // namespace
