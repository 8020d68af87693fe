// tarvel-render: runs the Tarvel plug-in's own processor over audio files, lists its presets
// and parameters, and measures and plots the response of a setting.
#include "CommandLine.h"
#include "Listings.h"
#include "RenderCommand.h"
#include "SettledProcessor.h"
#include "StopRequest.h"
#include "TarvelProcessor.h"
#include "UsageError.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
using namespace QBK::Render;

int carryOut(const Options& options)
{
    switch (options.action)
    {
    case Options::Action::Help:
        std::cout << usageText();
        return exitSuccess;
    case Options::Action::Version:
        std::cout << "tarvel-render " << JucePlugin_VersionString << " ("
                  << juce::SystemStats::getJUCEVersion() << ")" << std::endl;
        return exitSuccess;
    default:
        break;
    }

    // The processor's parameter state, fonts and images need JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    if (options.action == Options::Action::ListPresets)
        std::cout << presetListing(*createPluginProcessor());
    else if (options.action == Options::Action::ListParams)
        std::cout << parameterListing(*createPluginProcessor());
    else
        return runCommand(options, installStopRequestHandlers(), std::cout);
    return exitSuccess;
}
} // namespace

int main(int argc, char* argv[])
{
    try
    {
        return carryOut(parseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
    }
    catch (const UsageError& error)
    {
        std::cerr << "tarvel-render: " << error.what() << std::endl;
        return exitUsage;
    }
    catch (const std::exception& error)
    {
        std::cerr << "tarvel-render: " << error.what() << std::endl;
        return exitFailure;
    }
}
