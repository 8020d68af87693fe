/*
 * Implements desktop actions for an editor inside a host: opening a web page or a file runs
 * xdg-open from /bin/sh started with posix_spawn, while messages and the save dialog are passed on
 * to a system desktop-actions object that each instance creates for itself. The class is
 * file-local, so createSpawningDesktopActions is the way to obtain one.
 */
#include "SpawningDesktopActions.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

namespace QBK
{

namespace
{
// The shell puts the opener in the background and ends at once, so waiting for it takes no time
// and leaves no child behind in the host.
bool openWithDesktop(const juce::String& target)
{
    const auto utf8 = target.toStdString();
    char shell[] = "/bin/sh";
    char option[] = "-c";
    // The target reaches the script as $1 instead of being spliced into its text, so spaces or
    // quotes in a path stay one argument; the opener's output is discarded.
    char script[] = "xdg-open \"$1\" >/dev/null 2>&1 &";
    char name[] = "sh";
    // A mutable copy, because argv takes char* and not const char*.
    std::string argument = utf8;
    char* argv[] = {shell, option, script, name, argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, shell, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    // Repeats the wait only when a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Reports only the shell's own exit; the opener runs in the background, so its failure is not
    // seen here, and both callers ignore the result.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SpawningDesktopActions : public DesktopActions
{
public:
    void openWebPage(const juce::URL& address) override { openWithDesktop(address.toString(true)); }

    void openFile(const juce::File& file) override { openWithDesktop(file.getFullPathName()); }

    void showMessage(const juce::String& title, const juce::String& text,
                     juce::Component* owner) override
    {
        system->showMessage(title, text, owner);
    }

    void chooseFileToSave(const juce::String& title, const juce::File& startFolder,
                          const juce::String& pattern,
                          std::function<void(const juce::File&)> onChosen) override
    {
        system->chooseFileToSave(title, startFolder, pattern, std::move(onChosen));
    }

private:
    const std::unique_ptr<DesktopActions> system = createSystemDesktopActions();
};
} // namespace

std::unique_ptr<DesktopActions> createSpawningDesktopActions()
{
    return std::make_unique<SpawningDesktopActions>();
}

} // namespace QBK
