// What only the VST3 host sees: the plug-in's own value texts.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace HostTest
{
namespace
{

// The VST3 wrapper asks the plug-in for its texts, so a host shows Tarvel's own units and
// reads typed values back through them. (JUCE's LV2 host cannot ask: it shows the bare number.)
TEST(Vst3Host, ShowsAndParsesThePluginsOwnValueTexts)
{
    juce::String error;
    auto hosted = HostedPlugin::load(Format::Vst3, error);
    ASSERT_NE(hosted, nullptr) << error;

    struct Case
    {
        const char* name;
        float value;
        const char* text;
    };
    const Case shown[] = {{"LowBoost", 0.0f, "0.00"},   {"LowBoost", 0.3f, "3.00"},
                          {"HiBoost", 1.0f, "10.00"},   {"Pow", 0.0f, "Off"},
                          {"Pow", 0.25f, "-5.0"},       {"Pow", 1.0f, "10.0"},
                          {"LowFreq", 0.75f, "700 CPS"}};
    for (const auto& entry : shown)
    {
        auto* parameter = hosted->parameter(entry.name);
        ASSERT_NE(parameter, nullptr) << entry.name;
        EXPECT_EQ(parameter->getText(entry.value, 1024), entry.text) << entry.name;
    }

    const Case typed[] = {{"MidCut", 0.75f, "7.5"},
                          {"Pow", 0.0f, "Off"},
                          {"Pow", 0.25f, "-5"},
                          {"HiFreq", 0.25f, "2 KCS"}};
    for (const auto& entry : typed)
    {
        auto* parameter = hosted->parameter(entry.name);
        ASSERT_NE(parameter, nullptr) << entry.name;
        EXPECT_NEAR(parameter->getValueForText(entry.text), entry.value, 1e-6) << entry.text;
    }
}

} // namespace
} // namespace HostTest
