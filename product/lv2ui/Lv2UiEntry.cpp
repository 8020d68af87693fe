/*
 * Exposes one LV2 UI descriptor whose C callbacks forward to a TarvelLv2Ui. instantiate builds
 * one, or returns null for any other plug-in URI; cleanup deletes it; port events and idle calls
 * go to its methods. The handle the host holds is the raw pointer released from create's
 * unique_ptr, so cleanup is what frees it.
 */
#include "Lv2Ports.h"
#include "TarvelLv2Ui.h"

#include <cstring>

namespace
{
using QBK::TarvelLv2::TarvelLv2Ui;

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // The stereo and the mono plug-in have the same control ports and share this UI.
    if (pluginUri == nullptr || (std::strcmp(pluginUri, QBK::TarvelLv2::pluginUri) != 0 &&
                                 std::strcmp(pluginUri, QBK::TarvelLv2::monoPluginUri) != 0))
        return nullptr;
    // A null result from create, when the host lacks a needed feature, reaches the host as a
    // failed instantiation.
    return TarvelLv2Ui::create(write, controller, widget, features).release();
}

void cleanup(LV2UI_Handle ui)
{
    delete static_cast<TarvelLv2Ui*>(ui);
}

void portEvent(LV2UI_Handle ui, uint32_t port, uint32_t bufferSize, uint32_t format,
               const void* buffer)
{
    static_cast<TarvelLv2Ui*>(ui)->portEvent(port, bufferSize, format, buffer);
}

int idle(LV2UI_Handle ui)
{
    return static_cast<TarvelLv2Ui*>(ui)->idle();
}

const void* extensionData(const char* uri)
{
    // idle can only be reached through this interface, because the descriptor has no idle slot of
    // its own.
    static const LV2UI_Idle_Interface idleInterface{idle};
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return nullptr;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    static const LV2UI_Descriptor descriptor{QBK::TarvelLv2::uiUri, instantiate, cleanup, portEvent,
                                             extensionData};
    // Only index 0 names a UI; every other index returns null.
    return index == 0 ? &descriptor : nullptr;
}
