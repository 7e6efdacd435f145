#include "sefo/_std/childwait.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

pid_t reapIfEnded(pid_t pid, int* status) {
    pid_t done;
    while ((done = ::waitpid(pid, status, WNOHANG)) < 0 && errno == EINTR) {}
    return done;
}

}  // namespace

extern "C" int Sefo_open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

extern "C" pid_t Sefo_wait_child(pid_t pid, int64_t waitMs, int* status) {
    pid_t done = reapIfEnded(pid, status);
    if (done != 0 || waitMs <= 0) return done;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const int pidFd = Sefo_open_pidfd(pid);
    while ((done = reapIfEnded(pid, status)) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (pidFd >= 0) {
            pollfd ended{pidFd, POLLIN, 0};
            ::poll(&ended, 1, static_cast<int>(std::min<int64_t>(left, INT_MAX)));
        } else {
            // A kernel without pid descriptors (before 5.3) gives no event
            // for a child's end that a library may wait on without taking
            // over SIGCHLD from its program; only there is it asked again.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (pidFd >= 0) ::close(pidFd);
    return done;
}
