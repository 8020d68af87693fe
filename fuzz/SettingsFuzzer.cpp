// The per-user settings file, as another machine, another version or a damaged disk leaves it:
// whatever its bytes, reading it gives one valid choice per preference, and what the menu then
// writes for those choices reads back as the same choices, with CR LF line ends only.
#include "FuzzSupport.h"
#include "MenuChoices.h"
#include "UserSettings.h"

#include <cstdint>

namespace
{

void requireIn(QBK::MenuChoices::Group group, QBK::MenuChoice choice, const char* what)
{
    Fuzz::require(QBK::MenuChoices::contains(group, choice),
                  std::string(what) + " read as menu item " + std::to_string(choice));
}

bool hasBareLineFeed(const juce::String& text)
{
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QBK::UserSettings chosen = QBK::parseUserSettingsFile(data, size);
    requireIn(QBK::MenuChoices::knobModes, chosen.knobMode, "knob mode");
    requireIn(QBK::MenuChoices::knobSensitivities, chosen.knobSensitivity, "knob sensitivity");
    requireIn(QBK::MenuChoices::uiSizes, chosen.uiSize, "window size");

    juce::DynamicObject written;
    written.setProperty("knob_mode", QBK::MenuChoices::settingsText(chosen.knobMode));
    written.setProperty("knob_sensitivity", QBK::MenuChoices::settingsText(chosen.knobSensitivity));
    written.setProperty("gui_size", QBK::MenuChoices::settingsText(chosen.uiSize));
    const juce::String text = QBK::formatUserSettings(written);
    Fuzz::require(!hasBareLineFeed(text), "a line end without CR in\n" + text.toStdString());
    Fuzz::require(QBK::parseUserSettings(text) == chosen,
                  "the written file reads back differently:\n" + text.toStdString());
    return 0;
}
