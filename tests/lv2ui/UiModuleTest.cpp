// The UI module as a host loads it: one descriptor, the idle interface, and a clear refusal
// (no crash, no window) when the host cannot give what the UI needs.
#include "Lv2Ports.h"

#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

namespace
{

class UiModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module = ::dlopen(TARVEL_LV2UI_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << ::dlerror();
        auto entry =
            reinterpret_cast<LV2UI_DescriptorFunction>(::dlsym(module, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(entry(1), nullptr);
    }

    void TearDown() override
    {
        if (module != nullptr)
            ::dlclose(module);
    }

    LV2UI_Handle instantiate(const char* pluginUri, const LV2_Feature* const* features)
    {
        LV2UI_Widget widget = nullptr;
        return descriptor->instantiate(
            descriptor, pluginUri, "/nowhere/",
            [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, &widget,
            features);
    }

    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
};

TEST_F(UiModuleTest, DescribesTheUiWithIdleAsItsOnlyExtension)
{
    EXPECT_STREQ(descriptor->URI, QBK::TarvelLv2::uiUri);
    ASSERT_NE(descriptor->extension_data, nullptr);
    auto* idle =
        static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    EXPECT_NE(idle->idle, nullptr);
    // Resizing is told to the host, never asked of the UI.
    EXPECT_EQ(descriptor->extension_data(LV2_UI__resize), nullptr);
    EXPECT_EQ(descriptor->extension_data("urn:example:anything-else"), nullptr);
}

TEST_F(UiModuleTest, ExportsNothingButTheDescriptor)
{
    for (const char* symbol : {"lv2_descriptor", "createPluginFilter", "_ZN4juce6Thread3runEv"})
        EXPECT_EQ(::dlsym(module, symbol), nullptr) << symbol;
}

TEST_F(UiModuleTest, RefusesWithoutAParentWindowOrForAnotherPlugin)
{
    const LV2_Feature touch{LV2_UI__touch, nullptr};
    const LV2_Feature* const noParent[] = {&touch, nullptr};
    EXPECT_EQ(instantiate(QBK::TarvelLv2::pluginUri, noParent), nullptr);
    EXPECT_EQ(instantiate(QBK::TarvelLv2::pluginUri, nullptr), nullptr);

    const LV2_Feature nullParent{LV2_UI__parent, nullptr};
    const LV2_Feature* const withNullParent[] = {&nullParent, nullptr};
    EXPECT_EQ(instantiate(QBK::TarvelLv2::pluginUri, withNullParent), nullptr);

    // A window id that exists nowhere is never used: another plug-in's URI is refused first.
    const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(0x123)};
    const LV2_Feature* const withParent[] = {&parent, nullptr};
    EXPECT_EQ(instantiate("https://quenbrook.example/plugins/other", withParent), nullptr);
}

} // namespace
