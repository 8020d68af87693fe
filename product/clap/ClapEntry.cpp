/*
 * Exposes a CLAP module whose factory offers two descriptors, a stereo one and a mono one. It
 * creates the same ClapPlugin class for either, passing the channel count stored beside the
 * descriptor. The host gets the factory through clap_entry's getFactory with the plugin-factory
 * id, lists the descriptors by index, then creates an instance by matching its id.
 */
#include "ClapPlugin.h"
#include "TarvelIdentity.h"

#include <clap/entry.h>
#include <clap/plugin-factory.h>
#include <cstring>

// The module's one entry point: the stereo and the mono plug-in, one instance class.
namespace
{
using QBK::TarvelClap::ClapPlugin;

const char* const stereoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
                                      CLAP_PLUGIN_FEATURE_EQUALIZER, CLAP_PLUGIN_FEATURE_STEREO,
                                      nullptr};
const char* const monoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_EQUALIZER,
                                    CLAP_PLUGIN_FEATURE_MONO, nullptr};

// Pairs a descriptor with the channel count given to each plug-in created from it.
struct Offered
{
    clap_plugin_descriptor_t descriptor;
    int numChannels;
};

clap_plugin_descriptor_t describe(const char* id, const char* name, const char* const* features)
{
    const auto& identity = QBK::TarvelIdentity::identity();
    // Zero-initialised, so any descriptor field not set below is null.
    clap_plugin_descriptor_t d{};
    d.clap_version = CLAP_VERSION;
    d.id = id;
    d.name = name;
    d.vendor = "Quenbrook";
    d.url = identity.makerWebSite;
    d.manual_url = identity.onlineManual;
    d.support_url = identity.makerWebSite;
    d.version = identity.version;
    d.description = "Analog-modelled passive mid-range equaliser";
    // The cast drops the const of the pointers themselves to fit the field's type; each list stays
    // null-terminated.
    d.features = const_cast<const char**>(features);
    return d;
}

const Offered* offered()
{
    // A function-local static, built on first use and kept at fixed addresses, because the factory
    // and every created plug-in hold pointers into it.
    static const Offered plugins[] = {
        {describe("example.quenbrook.tarvel", "Tarvel", stereoFeatures), 2},
        {describe("example.quenbrook.tarvel.mono", "Tarvel Mono", monoFeatures), 1}};
    return plugins;
}
// Must equal the array's length above; the factory's count and the lookup loop both rely on it.
constexpr uint32_t numOffered = 2;

const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                  const char* id)
{
    // A missing host or id, or an incompatible CLAP version, creates nothing.
    if (host == nullptr || id == nullptr || !clap_version_is_compatible(host->clap_version))
        return nullptr;
    for (uint32_t i = 0; i < numOffered; ++i)
        if (std::strcmp(id, offered()[i].descriptor.id) == 0)
        {
            // A constructor that throws becomes a null result, so no exception crosses the C
            // interface.
            try
            {
                auto* plugin =
                    new ClapPlugin(host, &offered()[i].descriptor, offered()[i].numChannels);
                // The host now owns the instance; its destroy callback deletes it.
                return plugin->clapPlugin();
            }
            catch (...)
            {
                return nullptr;
            }
        }
    return nullptr;
}

const clap_plugin_factory_t factory{
    [](const clap_plugin_factory_t*) { return numOffered; },
    [](const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t*
    { return index < numOffered ? &offered()[index].descriptor : nullptr; },
    createPlugin};

bool initModule(const char*)
{
    return true;
}

void deinitModule() {}

const void* getFactory(const char* id)
{
    // Any other factory id gets null.
    return id != nullptr && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
}
} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry{CLAP_VERSION, initModule, deinitModule,
                                                            getFactory};
