#pragma once

#include "CommandLine.h"

#include <memory>
#include <vector>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::Render
{

struct ProcessingSetup
{
    double sampleRate = 48000.0;
    int numChannels = 2;
    int blockSize = 512;
    bool doublePrecision = false;
};

// The processor from the plug-in's own entry point, createPluginFilter().
std::unique_ptr<TarvelProcessor> createPluginProcessor();

// The plug-in's processor, from createPluginProcessor(), with the settings applied and prepared:
// the first processed sample sees the settings' sections and output level, with no glide or
// cross-fade from the defaults. Throws UsageError for bad settings.
std::unique_ptr<TarvelProcessor> createSettledProcessor(const std::vector<SettingStep>& settings,
                                                        const ProcessingSetup& setup);

} // namespace QBK::Render
