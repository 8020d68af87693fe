/*
 * Exposes the LV2 C interface. lv2_descriptor hands out two static descriptors by index. Each
 * callback casts the host's opaque handle back to the Instance that instantiate created and
 * forwards the call. Hosts then instantiate, connect ports, activate, run and finally clean up.
 */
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
    // Any exception from construction becomes a null handle, which the host reads as a failed
    // instantiation. create also gives null for a bad rate or channel count, and releasing that
    // empty pointer yields null.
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

// Nothing to undo here: the next activate prepares the engine afresh.
void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle)
{
    // instantiate released the instance from its unique_ptr, so the handle owns it and it is
    // deleted here.
    delete static_cast<Instance*>(handle);
}

const void* extensionData(const char*)
{
    return nullptr;
}

// The stereo and the mono plug-in differ only in their URI and their channel count.
template <int NumChannels> LV2_Descriptor descriptor(const char* uri)
{
    LV2_Descriptor d{};
    d.URI = uri;
    d.instantiate = instantiate<NumChannels>;
    d.connect_port = connectPort;
    d.activate = activate;
    d.run = run;
    d.deactivate = deactivate;
    d.cleanup = cleanup;
    d.extension_data = extensionData;
    return d;
}

const LV2_Descriptor stereo = descriptor<2>(QBK::TarvelLv2::pluginUri);
const LV2_Descriptor mono = descriptor<1>(QBK::TarvelLv2::monoPluginUri);
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    switch (index)
    {
    case 0:
        return &stereo;
    case 1:
        return &mono;
    // Any index past 1 ends the host's enumeration of plug-ins.
    default:
        return nullptr;
    }
}
