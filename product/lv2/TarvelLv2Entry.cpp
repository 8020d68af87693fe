#include "TarvelLv2Instance.h"

#include <lv2/core/lv2.h>

// The plug-in module's one entry point: the stereo and the mono plug-in, one instance class.
namespace
{
using QBK::TarvelLv2::Instance;

template <int numChannels>
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const*)
{
    try
    {
        return Instance::create(sampleRate, numChannels).release();
    }
    catch (...)
    {
        return nullptr;
    }
}

Instance& instanceOf(LV2_Handle handle)
{
    return *static_cast<Instance*>(handle);
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    instanceOf(handle).connectPort(port, data);
}

void activate(LV2_Handle handle)
{
    instanceOf(handle).activate();
}

void run(LV2_Handle handle, uint32_t numSamples)
{
    instanceOf(handle).run(numSamples);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle)
{
    delete static_cast<Instance*>(handle);
}

const void* extensionData(const char*)
{
    return nullptr;
}

const LV2_Descriptor stereo{QBK::TarvelLv2::pluginUri,
                            instantiate<2>,
                            connectPort,
                            activate,
                            run,
                            deactivate,
                            cleanup,
                            extensionData};
const LV2_Descriptor mono{QBK::TarvelLv2::monoPluginUri,
                          instantiate<1>,
                          connectPort,
                          activate,
                          run,
                          deactivate,
                          cleanup,
                          extensionData};
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    switch (index)
    {
    case 0:
        return &stereo;
    case 1:
        return &mono;
    default:
        return nullptr;
    }
}
