#include "testsupport/StopDaemon.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zyrtest {

void stopDaemon(pid_t pid) {
    if (pid <= 0) return;
    // A descriptor of the process becomes readable as it ends, whoever its
    // parent is.
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (::kill(pid, SIGTERM) != 0 || process < 0) {
        if (process >= 0) ::close(process);
        return;
    }
    pollfd ended{process, POLLIN, 0};
    ::poll(&ended, 1, 10000);
    ::close(process);
}

}  // namespace zyrtest
