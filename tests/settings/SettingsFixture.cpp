/*
 * Raw file helpers that neither convert text nor skip bytes, plus a reader that turns a popup
 * menu's submenus into one ticked ID each.
 */
#include "SettingsFixture.h"

namespace SettingsTest
{

std::string readBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

void writeBytes(const juce::File& file, const std::string& bytes)
{
    // Not File::replaceWithData, which deletes the file when given no bytes.
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to a file that already exists, so it is deleted first; zero bytes
    // still leave an empty file.
    file.deleteFile();
    juce::FileOutputStream out(file);
    out.write(bytes.data(), bytes.size());
}

std::vector<int> tickedItems(const juce::PopupMenu& menu)
{
    std::vector<int> ticked;
    for (juce::PopupMenu::MenuItemIterator top(menu); top.next();)
    {
        const auto* subMenu = top.getItem().subMenu.get();
        // Top-level items without a submenu are skipped, so the result holds one entry per
        // submenu.
        if (subMenu == nullptr)
            continue;
        auto tick = 0;
        for (juce::PopupMenu::MenuItemIterator item(*subMenu); item.next();)
            if (item.getItem().isTicked)
                tick = tick == 0 ? item.getItem().itemID : -1;
        ticked.push_back(tick);
    }
    return ticked;
}

} // namespace SettingsTest
