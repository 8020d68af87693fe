/*
 * Checks the factory programs: nine fixed names with out-of-range indices clamped, and renaming
 * ignored. It also checks the rule that the first program selection on a fresh instance is
 * dropped, and so is the first one after preparation. After that, a selection applies its preset's
 * values, which the next block forwards to the engine.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace TestProcessor;

TEST(Programs, NamesAndClamping)
{
    auto processor = create();
    EXPECT_EQ(processor->getNumPrograms(), 9);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    const char* names[] = {"Default", "Round", "DeEsser", "LoEndShaper",  "Master",
                           "Sizzle",  "Clang", "Tweeter", "BrokenTweeter"};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(processor->getProgramName(i), names[i]);
        EXPECT_EQ(processor->factoryPreset(i).index, i);
        EXPECT_EQ(processor->factoryPreset(i).numValues, 8);
    }
    // Out-of-range indices clamp: -3 reads program 0 and 100 reads the last one. changeProgramName
    // has no effect on the names.
    EXPECT_EQ(processor->getProgramName(-3), "Default");
    EXPECT_EQ(processor->getProgramName(100), "BrokenTweeter");
    processor->changeProgramName(0, "Renamed");
    EXPECT_EQ(processor->getProgramName(0), "Default");
}

TEST(Programs, FirstSelectionIsIgnoredThenPresetsApply)
{
    RecordingDsp* recorder = nullptr;
    auto processor = createRecording(recorder);
    // The first selection on a fresh instance is dropped. The program stays 0 and LowFreq keeps
    // its default, but the drop lifts the hold.
    processor->setCurrentProgram(4);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_EQ(parameter(*processor, "LowFreq").getCurrentValueAsText(), "500 CPS");
    EXPECT_FALSE(processor->holdsProgramChange());

    // The second selection applies Master (index 4), moving the parameters shown to its values.
    processor->setCurrentProgram(4);
    EXPECT_EQ(processor->getCurrentProgram(), 4);
    EXPECT_EQ(parameter(*processor, "LowFreq").getCurrentValueAsText(), "200 CPS");
    EXPECT_EQ(parameter(*processor, "MidFreq").getCurrentValueAsText(), "1000 CPS");
    EXPECT_EQ(parameter(*processor, "HiFreq").getCurrentValueAsText(), "4 KCS");
    EXPECT_EQ(parameter(*processor, "HiBoost").getCurrentValueAsText(), "2.70");

    processor->prepareToPlay(44100.0, 64);
    processor->setCurrentProgram(1); // ignored: the first after the first preparation
    EXPECT_EQ(processor->getCurrentProgram(), 4);
    processOneBlock(*processor);
    EXPECT_EQ(recorder->changes.size(), 6u)
        << "the six controls Master moves away from their defaults";

    // 99 clamps to the last program, 8, and applies because the hold is already lifted.
    processor->setCurrentProgram(99);
    EXPECT_EQ(processor->getCurrentProgram(), 8);

    // Program 0 is the defaults preset: every parameter returns to its default value.
    processor->setCurrentProgram(0);
    for (auto* p : processor->getParameters())
        EXPECT_EQ(p->getValue(), p->getDefaultValue()) << p->getName(20);
}
