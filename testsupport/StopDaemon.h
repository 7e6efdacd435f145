#pragma once
// Ends a process a test started that is not its child (a daemon, such as
// "ssh-agent -s", whose starter has exited).
#include <sys/types.h>

namespace zyrtest {

// Sends the process SIGTERM and returns once it has ended, or after ten
// seconds: what the process removes as it ends (ssh-agent its socket) is
// then gone before the test removes its folder, where a removal racing it
// found an entry vanish and left the folder behind.
void stopDaemon(pid_t pid);

}  // namespace zyrtest
