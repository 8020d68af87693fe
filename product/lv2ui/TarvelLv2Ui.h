#pragma once

#include "HostDrivenMessageLoop.h"
#include "PortBridge.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <memory>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::TarvelLv2
{

// One open LV2 UI: Tarvel's editor embedded in the host's window. A processor that never
// processes audio holds the parameters the editor is bound to; PortBridge joins them to the
// plug-in's ports, the only way this UI reaches the DSP.
class TarvelLv2Ui
{
public:
    // Null, with a line on stderr, when the host gives no parent window.
    static std::unique_ptr<TarvelLv2Ui> create(LV2UI_Write_Function write,
                                               LV2UI_Controller controller, LV2UI_Widget* widget,
                                               const LV2_Feature* const* features);
    ~TarvelLv2Ui();

    void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    // ui:idleInterface: runs JUCE's pending work; 0 while the UI stays open.
    int idle();

private:
    struct HostFeatures
    {
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
        float scaleFactor = 0.0f; // 0: the host gives none
    };

    TarvelLv2Ui(PortBridge::Host host, const HostFeatures& features);
    void tellHostTheSize();

    juce::SharedResourcePointer<HostDrivenMessageLoop> messageLoop;
    std::unique_ptr<TarvelProcessor> processor;
    PortBridge bridge;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const LV2UI_Resize* resize = nullptr;
    juce::Rectangle<int> reportedSize;
};

} // namespace QBK::TarvelLv2
