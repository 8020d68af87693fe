// The LV2 bundle's Turtle, as hosts read it.
#include "HostedPlugin.h"
#include "Lv2Ports.h"
#include "TarvelExpectations.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace HostTest
{
namespace
{

// A host that offers a stepped control as its labelled scale points sends the point's value when
// the user picks a label. The plug-in must then hold exactly the entry with that label.
TEST(Lv2Bundle, EachScalePointSelectsTheEntryItIsLabelledWith)
{
    juce::String error;
    auto hosted = HostedPlugin::load(Format::Lv2, error);
    ASSERT_NE(hosted, nullptr) << error;
    hosted->prepare();
    hosted->processSilentBlock();

    for (const auto& expected : expectedParameters())
    {
        if (expected.entries.empty())
            continue;
        auto* parameter = hosted->parameter(expected.name);
        ASSERT_NE(parameter, nullptr) << expected.name;
        // The switch (EQIn, lv2:toggled) is offered as a toggle, not as a list of its labels.
        if (parameter->getAllValueStrings().isEmpty() && parameter->isBoolean())
            continue;

        for (const auto* label : expected.entries)
        {
            SCOPED_TRACE(std::string(expected.name) + " = " + label);
            parameter->setValueNotifyingHost(parameter->getValueForText(label));
            hosted->processSilentBlock();

            const auto raw = hosted->pluginRawValue(expected.name);
            ASSERT_TRUE(raw.has_value());
            const auto index = juce::roundToInt(*raw);
            ASSERT_TRUE(juce::isPositiveAndBelow(index, (int)expected.entries.size()));
            EXPECT_STREQ(expected.entries[(size_t)index], label);
        }
    }
}

// Runs lilv's lv2info on the built bundle with the extra arguments; its standard output.
// lilv's tools honour LV2_PATH: the bundle's folder, and the system folder for the LV2 core
// vocabulary (the plug-in class names).
juce::String runLv2info(const juce::StringArray& extraArguments)
{
    const auto bundleFolder = juce::File(TARVEL_LV2_BUNDLE_DIR).getParentDirectory();
    const auto path = bundleFolder.getFullPathName() + ":/usr/lib/lv2";
    ::setenv("LV2_PATH", path.toRawUTF8(), 1);

    juce::StringArray arguments{TARVEL_LV2INFO};
    arguments.addArray(extraArguments);
    arguments.add(QBK::TarvelLv2::pluginUri);

    juce::ChildProcess lv2info;
    if (!lv2info.start(arguments))
        return {};
    auto output = lv2info.readAllProcessOutput();
    lv2info.waitForProcessToFinish(10000);
    return output;
}

// lv2info lists the nine presets, the class and one control port per parameter, under the
// parameter's id, with the parameter's entry texts as the port's scale points.
TEST(Lv2Bundle, Lv2infoListsTheParametersPresetsAndClass)
{
    const auto summary = runLv2info({});
    ASSERT_TRUE(summary.isNotEmpty()) << "could not run " << TARVEL_LV2INFO << " (lilv-utils)";

    const auto presets = summary.fromFirstOccurrenceOf("Presets:", false, false)
                             .upToFirstOccurrenceOf("Port 0:", false, false);
    juce::StringArray presetNames;
    presetNames.addTokens(presets, "\n", {});
    presetNames.trim();
    presetNames.removeEmptyStrings();
    presetNames.sort(false);
    juce::StringArray expectedNames;
    for (const auto* program : expectedProgramNames)
        expectedNames.add(program);
    expectedNames.sort(false);
    EXPECT_EQ(presetNames.joinIntoString(" | "), expectedNames.joinIntoString(" | "));

    EXPECT_TRUE(summary.contains("Class:             Equaliser Plugin")) << summary;
    EXPECT_TRUE(summary.contains("Author Email:      mailto:support@")) << summary;

    for (const auto& expected : expectedParameters())
    {
        SCOPED_TRACE(expected.name);
        int hostIndex = -1;
        for (const auto& parameter : QBK::TarvelParameters::table)
            if (juce::String(parameter.id) == expected.name)
                hostIndex = parameter.hostIndex;
        ASSERT_GE(hostIndex, 0);
        const auto heading = "Port " + juce::String(QBK::TarvelLv2::controlPort(hostIndex)) + ":";
        const auto description = summary.fromFirstOccurrenceOf(heading, false, false)
                                     .upToFirstOccurrenceOf("\n\tPort ", false, false);
        EXPECT_EQ(description.fromFirstOccurrenceOf("Symbol:", false, false)
                      .upToFirstOccurrenceOf("\n", false, false)
                      .trim(),
                  juce::String(expected.name))
            << description;
        ASSERT_TRUE(description.contains("lv2core#ControlPort")) << summary;
        EXPECT_TRUE(description.contains("lv2core#InputPort")) << description;
        for (const auto* entry : expected.entries)
            EXPECT_TRUE(description.contains(juce::String(" = \"") + entry + "\""))
                << entry << " in\n"
                << description;
    }
}

// Hosts that tell factory presets from the user's (Ardour among them) count an LV2 preset as a
// factory one when it has a comment or a read-only file of its own in the bundle.
TEST(Lv2Bundle, EveryFactoryPresetCarriesAComment)
{
    const auto manifest =
        juce::File(TARVEL_LV2_BUNDLE_DIR).getChildFile("presets.ttl").loadFileAsString();
    // The generator writes one statement per paragraph.
    juce::StringArray statements;
    for (auto rest = manifest.replace("\r\n", "\n"); rest.isNotEmpty();
         rest = rest.fromFirstOccurrenceOf("\n\n", false, false))
        statements.add(rest.upToFirstOccurrenceOf("\n\n", false, false));
    int presets = 0;
    for (const auto& statement : statements)
        if (statement.contains("a pset:Preset"))
        {
            ++presets;
            EXPECT_TRUE(statement.contains("rdfs:comment \"Factory preset\"")) << statement;
        }
    EXPECT_EQ(presets, static_cast<int>(std::size(expectedProgramNames)));
}

} // namespace
} // namespace HostTest
