/*
 * Checks the processor's eight parameters. It covers their host order against the processor's own
 * product order, their default texts, and conversion between normalised values and display text in
 * both directions. It also checks how changed values reach the engine once per block, and that
 * setParameterValue reaches host listeners as one gesture. Each test builds a processor with the
 * fixture's create or createRecording. The recording variant hands back a RecordingDsp whose
 * changes list holds what the processor forwarded, as pairs of product index and value.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace TestProcessor;
using Change = RecordingDsp::Change;

// Host order (getParameters) and product order (parameterAt) differ: Pow is last for the host but
// first in product order, so an index in one list does not name the same parameter in the other.
TEST(Parameters, HostOrderNamesRangesAndDefaults)
{
    auto processor = create();
    const auto& parameters = processor->getParameters();
    const char* hostOrder[] = {"EQIn",   "LowFreq", "LowBoost", "MidFreq",
                               "MidCut", "HiFreq",  "HiBoost",  "Pow"};
    const char* defaultTexts[] = {"On",   "500 CPS", "0.00", "1500 CPS",
                                  "0.00", "3 KCS",   "0.00", "0.0"};
    ASSERT_EQ(parameters.size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), hostOrder[i]);
        EXPECT_EQ(p->getName(100), hostOrder[i]);
        EXPECT_EQ(p->getLabel(), "");
        EXPECT_TRUE(p->isAutomatable());
        // Streaming the ID names the failing parameter when a default text does not match.
        EXPECT_EQ(p->getCurrentValueAsText(), defaultTexts[i]) << hostOrder[i];
        EXPECT_EQ(p->getValue(), p->getDefaultValue());
    }
    const char* productOrder[] = {"Pow",     "EQIn",   "LowFreq", "LowBoost",
                                  "MidFreq", "MidCut", "HiFreq",  "HiBoost"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(processor->parameterAt(i)->getParameterID(), productOrder[i]);
    EXPECT_EQ(processor->parameterCount(), 8);
    // MidFreq is a stepped parameter, with 11 steps across its normalised range.
    EXPECT_EQ(parameter(*processor, "MidFreq").getNumSteps(), 11);
}

TEST(Parameters, TextBothWays)
{
    auto processor = create();
    struct ToText
    {
        const char* id;
        float normalised;
        const char* text;
    };
    // Boost and cut controls show the normalised value times ten with two decimals (0.3 gives
    // "3.00", 0.123 gives "1.23"). Pow spreads 0..1 over -10..+10 with one decimal (0.75 gives
    // "5.0", 0.01 gives "-9.8"). Only an exact 0 reads "Off": 0.000001 still shows as "-10.".
    for (const ToText& c :
         {ToText{"LowBoost", 0.0f, "0.00"}, ToText{"LowBoost", 0.3f, "3.00"},
          ToText{"MidCut", 0.55f, "5.50"}, ToText{"HiBoost", 1.0f, "10.00"},
          ToText{"HiBoost", 0.123f, "1.23"}, ToText{"Pow", 0.0f, "Off"}, ToText{"Pow", 0.5f, "0.0"},
          ToText{"Pow", 1.0f, "10.0"}, ToText{"Pow", 0.75f, "5.0"}, ToText{"Pow", 0.25f, "-5.0"},
          ToText{"Pow", 0.01f, "-9.8"}, ToText{"Pow", 0.000001f, "-10."},
          ToText{"LowFreq", 0.75f, "700 CPS"}, ToText{"HiFreq", 0.0f, "1.5 KCS"},
          ToText{"EQIn", 0.0f, "Off"}})
        EXPECT_EQ(parameter(*processor, c.id).getText(c.normalised, 100), c.text)
            << c.id << " " << c.normalised;

    struct FromText
    {
        const char* id;
        const char* text;
        float normalised;
    };
    // Parsing clamps into range ("-3" gives 0, "12" gives 1, Pow "15" gives 1), and unparsable
    // text such as "abc" or "nan" lands on 0. EXPECT_FLOAT_EQ absorbs float rounding in values
    // such as 0.75.
    for (const FromText& c :
         {FromText{"LowBoost", "7.5", 0.75f}, FromText{"LowBoost", "-3", 0.0f},
          FromText{"LowBoost", "12", 1.0f}, FromText{"LowBoost", "5", 0.5f},
          FromText{"MidCut", "abc", 0.0f}, FromText{"MidCut", "nan", 0.0f},
          FromText{"Pow", "Off", 0.0f}, FromText{"Pow", "0", 0.5f}, FromText{"Pow", "15", 1.0f},
          FromText{"Pow", "-5", 0.25f}, FromText{"Pow", "-10", 0.0f}, FromText{"Pow", "10", 1.0f},
          FromText{"LowFreq", "700 CPS", 0.75f}, FromText{"MidFreq", "7000 CPS", 1.0f},
          FromText{"EQIn", "Off", 0.0f}})
        EXPECT_FLOAT_EQ(parameter(*processor, c.id).getValueForText(c.text), c.normalised)
            << c.id << " '" << c.text << "'";
}

TEST(Parameters, FlowIntoTheEngine)
{
    RecordingDsp* recorder = nullptr;
    auto processor = createRecording(recorder);
    processor->prepareToPlay(44100.0, 64);

    // Clears the recorder, processes one block and returns only what that block forwarded, so each
    // check sees a single block in isolation.
    auto block = [&]
    {
        recorder->changes.clear();
        processOneBlock(*processor);
        return recorder->changes;
    };

    // Nothing has moved since preparation, so the first block forwards nothing.
    EXPECT_TRUE(block().empty());

    parameter(*processor, "LowFreq").setValueNotifyingHost(0.75f);
    // Stepped parameters reach the engine as their entry number, not the normalised value: 0.75 is
    // forwarded as 3.0.
    EXPECT_EQ(block(), (std::vector<Change>{{2, 3.0f}})) << "700 CPS is entry 3";

    // This block forwards 0.30000. A later move of 0.00005 is below the forwarding threshold,
    // while one of 0.00012 (relative to the last forwarded value) passes. The engine then gets the
    // exact new value.
    parameter(*processor, "LowBoost").setValueNotifyingHost(0.30000f);
    block();
    parameter(*processor, "LowBoost").setValueNotifyingHost(0.30005f);
    EXPECT_TRUE(block().empty()) << "below the threshold";
    parameter(*processor, "LowBoost").setValueNotifyingHost(0.30012f);
    EXPECT_EQ(block(), (std::vector<Change>{{3, 0.30012f}}));

    // Two settings of MidCut before one block collapse into the last one (0.4). The block reports
    // its changes sorted by product index (Pow 0 before MidCut 5), not in the order they were set.
    parameter(*processor, "MidCut").setValueNotifyingHost(0.2f);
    parameter(*processor, "MidCut").setValueNotifyingHost(0.4f);
    parameter(*processor, "Pow").setValueNotifyingHost(0.9f);
    EXPECT_EQ(block(), (std::vector<Change>{{0, 0.9f}, {5, 0.4f}}))
        << "product order, latest value only";
}

// Listener indices follow host order, so Pow is reported as 7. The expected sequence shows the
// change wrapped in a gesture begin and a gesture end.
TEST(Parameters, SetParameterValueIsOneGestureWithHostNotification)
{
    // Records each callback as text so the whole sequence can be compared in one assertion.
    struct Listener : juce::AudioProcessorListener
    {
        std::vector<juce::String> events;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
        {
            events.push_back("change " + juce::String(index) + " " + juce::String(value));
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
        {
            events.push_back("begin " + juce::String(index));
        }
        void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
        {
            events.push_back("end " + juce::String(index));
        }
    } listener;

    auto processor = create();
    processor->addListener(&listener);
    processor->setParameterValue(QBK::TarvelParameters::Pow, 0.25f);
    processor->removeListener(&listener);
    EXPECT_EQ(listener.events, (std::vector<juce::String>{"begin 7", "change 7 0.25", "end 7"}));
}
