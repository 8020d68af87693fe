// The LV2 bundle's Turtle, as hosts read it.
#include "HostedPlugin.h"
#include "TarvelExpectations.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace HostTest
{
namespace
{

// A host that offers a stepped control as its labelled scale points sends the point's value when
// the user picks a label. The plug-in must then hold exactly the entry with that label. JUCE
// 7.0.5 writes normalised values there, which lands "300 CPS" on "200 CPS"; the build corrects it.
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
    arguments.add(TARVEL_LV2_URI);

    juce::ChildProcess lv2info;
    if (!lv2info.start(arguments))
        return {};
    const auto output = lv2info.readAllProcessOutput();
    lv2info.waitForProcessToFinish(10000);
    return output;
}

// lv2info prints presets but not lv2:Parameter objects (measured with lilv 0.24.14); the
// parameters show up in its -p description as the plug-in's patch:writable properties, whose
// URIs end in the parameter IDs.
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

    const juce::TemporaryFile descriptionFile(".ttl");
    runLv2info({"-p", descriptionFile.getFile().getFullPathName()});
    const auto description = descriptionFile.getFile().loadFileAsString();
    const auto writable = description.fromFirstOccurrenceOf("patch#writable>", false, false)
                              .upToFirstOccurrenceOf(";", false, false);
    for (const auto& expected : expectedParameters())
        EXPECT_TRUE(
            writable.contains(juce::String("<") + TARVEL_LV2_URI + ":" + expected.name + ">"))
            << expected.name << " is not writable in:\n"
            << description;
}

// Hosts that tell factory presets from the user's (Ardour among them) count an LV2 preset as a
// factory one when it has a comment or a read-only file of its own in the bundle.
TEST(Lv2Bundle, EveryFactoryPresetCarriesAComment)
{
    const auto manifest =
        juce::File(TARVEL_LV2_BUNDLE_DIR).getChildFile("manifest.ttl").loadFileAsString();
    // The helper writes one statement per paragraph.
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
