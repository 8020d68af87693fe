#pragma once

#include "EditorParts.h"
#include "Menu.h"
#include "TarvelEditor.h"
#include "TarvelProcessor.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace SettingsTest
{

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder while it lives, so every settings
// file these tests read or write is their own. JUCE resolves the user application-data folder
// from HOME (as ~/.config) on each call, so setting it before the editor exists is enough.
class TemporaryHome
{
public:
    TemporaryHome() : folder(uniqueFolder())
    {
        folder.createDirectory();
        remember("HOME");
        remember("XDG_CONFIG_HOME");
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv("XDG_CONFIG_HOME", configFolder().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        for (const auto& [name, value] : previous)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        folder.deleteRecursively();
    }

    juce::File configFolder() const { return folder.getChildFile(".config"); }
    juce::File quenbrookFolder() const { return configFolder().getChildFile("Quenbrook"); }
    juce::File settingsFile() const { return quenbrookFolder().getChildFile("settings.json"); }

    const juce::File folder;

private:
    // CTest runs test processes side by side: the name carries the process and a random part.
    static juce::File uniqueFolder()
    {
        const auto name = "tarvel-settings-home-" + juce::String(int(getpid())) + "-" +
                          juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
        return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
    }

    void remember(const char* name)
    {
        const char* value = std::getenv(name);
        previous.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
};

// What the menu asked of the desktop, recorded instead of carried out.
struct DesktopLog
{
    std::vector<juce::String> webPages;
    std::vector<juce::File> openedFiles;
    struct Message
    {
        juce::String title, text;
        juce::Component* owner;
    };
    std::vector<Message> messages;
    struct SaveDialog
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        std::function<void(const juce::File&)> onChosen;
    };
    std::vector<SaveDialog> saveDialogs;
};

class RecordingDesktop : public QBK::DesktopActions
{
public:
    explicit RecordingDesktop(DesktopLog& target) : log(target) {}

    void openWebPage(const juce::URL& address) override
    {
        log.webPages.push_back(address.toString(true));
    }
    void openFile(const juce::File& file) override { log.openedFiles.push_back(file); }
    void showMessage(const juce::String& title, const juce::String& text,
                     juce::Component* owner) override
    {
        log.messages.push_back({title, text, owner});
    }
    void chooseFileToSave(const juce::String& title, const juce::File& startFolder,
                          const juce::String& pattern,
                          std::function<void(const juce::File&)> onChosen) override
    {
        log.saveDialogs.push_back({title, startFolder, pattern, std::move(onChosen)});
    }

private:
    DesktopLog& log;
};

// Makes every write beyond `bytes` bytes fail (as a full disk would) while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

std::string readBytes(const juce::File& file);
void writeBytes(const juce::File& file, const std::string& bytes);

// A processor as the plug-in entry builds it and an editor from its factory, inside a
// temporary home; the window scale goes back to 100 % afterwards.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Never run against the real user's files.
        ASSERT_TRUE(juce::File(QBK::Menu::defaultSettingsPath(processor->identity()))
                        .isAChildOf(home.folder));
    }

    void TearDown() override
    {
        editor.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    }

    QBK::TarvelEditor& openEditor()
    {
        editor.reset(dynamic_cast<QBK::TarvelEditor*>(processor->createEditor()));
        editor->settingsMenu().setDesktopActions(std::make_unique<RecordingDesktop>(desktop));
        return *editor;
    }

    void pick(int itemID) { editor->settingsMenu().handleMenuResult(itemID); }

    // A part of the editor's frame by its component ID (QBK::EditorParts, QBK::About).
    template <typename Part = juce::Component> Part& part(const char* id)
    {
        return TestEditor::part<Part>(*editor, id);
    }

    TemporaryHome home;
    DesktopLog desktop;
    std::unique_ptr<QBK::TarvelProcessor> processor = QBK::TarvelProcessor::create();
    std::unique_ptr<QBK::TarvelEditor> editor;
};

// The ticked item of each submenu ("Knob Mode", "Knob Sensitivity", "GUI Size"); 0 for none,
// -1 for more than one.
std::vector<int> tickedItems(const juce::PopupMenu& menu);

} // namespace SettingsTest
