// A page cannot start programs. The desktop back ends that would (the notifier, the page opener)
// are only recording in the browser build, so this is never reached; it stands in for the C
// library's, which the browser's lacks.
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
