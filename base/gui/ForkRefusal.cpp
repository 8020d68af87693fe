#include <cerrno>
#include <sys/types.h>

// A plug-in never forks the host's process. JUCE's own ways of starting programs do; linked with
// --wrap=fork, each of them lands here and fails cleanly (JUCE's file chooser then shows its own
// dialog), while the editor opens pages and files through posix_spawn (SpawningDesktopActions).
extern "C" pid_t __wrap_fork()
{
    errno = ENOSYS;
    return -1;
}
