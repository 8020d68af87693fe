#include "UserSettings.h"

#include "AtomicFileWrite.h"
#include "MenuChoices.h"

#include <algorithm>
#include <filesystem>

namespace QBK
{

namespace
{
// A real settings file is under a hundred bytes. Anything far larger is not ours and is not
// worth reading into memory on the host's message thread.
constexpr juce::int64 maxFileBytes = 64 * 1024;

// The framework's JSON parser recurses once per nesting level, so a file of a few hundred
// thousand brackets would exhaust the stack. Ours nests one level deep.
constexpr int maxNesting = 64;

bool nestsDeeperThan(const juce::String& text, int limit)
{
    auto depth = 0;
    auto inString = false;
    auto escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if ((c == '{' || c == '[') && ++depth > limit)
            return true;
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return false;
}

// A member's text form; a value of another type is compared by its text, so the number 2 reads
// as "2" and falls to the default.
juce::String memberText(const juce::var& parsed, const char* key, const char* fallback)
{
    const auto* object = parsed.getDynamicObject();
    if (object == nullptr || !object->hasProperty(key))
        return fallback;
    return object->getProperty(key).toString();
}
} // namespace

UserSettings parseUserSettings(const juce::String& fileText)
{
    if (nestsDeeperThan(fileText, maxNesting))
        return {};

    // Parse errors give a void value, which has no members: every preference takes its default.
    const auto parsed = juce::JSON::parse(fileText);
    UserSettings chosen;
    chosen.knobMode = MenuChoices::fromSettingsText(MenuChoices::knobModes,
                                                    memberText(parsed, "knob_mode", "linear"),
                                                    MenuChoiceValues::KnobLinear);
    chosen.knobSensitivity = MenuChoices::fromSettingsText(
        MenuChoices::knobSensitivities, memberText(parsed, "knob_sensitivity", "normal"),
        MenuChoiceValues::SensitivityNormal);
    chosen.uiSize = MenuChoices::fromSettingsText(
        MenuChoices::uiSizes, memberText(parsed, "gui_size", "m"), MenuChoiceValues::SizeM);
    return chosen;
}

UserSettings parseUserSettingsFile(const void* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes > size_t(maxFileBytes))
        return {};

    auto* text = static_cast<const char*>(bytes);
    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark(text))
    {
        text += 3;
        numBytes -= 3;
    }
    // The text ends at a zero byte, as it would for the parser. The framework's decoder assumes
    // well-formed UTF-8 and reads past the end of a cut-off sequence; ours writes plain ASCII.
    const auto length = int(std::find(text, text + numBytes, '\0') - text);
    if (!juce::CharPointer_UTF8::isValidString(text, length))
        return {};
    return parseUserSettings(juce::String::fromUTF8(text, length));
}

UserSettings readUserSettings(const juce::File& file)
{
    // Only a regular file: a pipe would block the editor's opening and a device such as
    // /dev/zero would never end. The size is checked again while reading, since the file can
    // grow after its size was asked.
    std::error_code error;
    if (file == juce::File() ||
        !std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error) ||
        file.getSize() > maxFileBytes)
        return {};

    // A file that cannot be opened reads as nothing, which gives the defaults.
    juce::MemoryBlock bytes;
    juce::FileInputStream stream(file);
    if (stream.openedOk())
        stream.readIntoMemoryBlock(bytes, maxFileBytes + 1);
    return parseUserSettingsFile(bytes.getData(), bytes.getSize());
}

juce::String formatUserSettings(juce::DynamicObject& settings)
{
    // The framework's writer gives exactly the file's layout: CR LF line ends, members indented
    // by two spaces in property order, and nothing after the closing brace.
    juce::MemoryOutputStream text;
    settings.writeAsJSON(text, 0, false, 15);
    return text.toString();
}

bool writeUserSettings(const juce::File& file, juce::DynamicObject& settings)
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
    {
        // A plain file standing where the folder belongs is not ours to keep.
        folder.deleteFile();
        if (folder.createDirectory().failed())
            return false;
    }
    return writeFileAtomically(file, formatUserSettings(settings));
}

} // namespace QBK
