#pragma once
// The local socket between the two programs: ".zyrtp." and the engine's
// process id in a folder only its user may write ($XDG_RUNTIME_DIR, else
// the user's own "/var/tmp/.zyrtp-" and the user id), bound with mode 0600,
// and the checks both ends make of the process at the other end (same
// user, and the expected process when the caller knows it). Each returns 0
// or -1 with errno set.
#include <sys/types.h>

#include <cstddef>

extern "C" {

// The path for a process id, the one both programs use. The folder under
// /var/tmp is made when missing; EACCES when it is not this user's with
// mode 0700 (ENOTDIR when it is no directory, a link included),
// ENAMETOOLONG when the path does not fit.
int ZYRTPIPC_GetLocalSocketPath(pid_t pid, char* buffer, size_t capacity);
// A listening socket at path, its node mode 0600 (the process umask is
// narrowed around the bind: call it before other threads create files). A
// path that exists is unlinked first only when it is a socket owned by this
// user; otherwise EADDRINUSE and nothing is touched.
int ZYRTPIPC_ListenLocalSocket(const char* path, int backlog, int* listenFd);
// Waits at most timeoutMs for a client that runs as this user and, when
// expectedPid is not 0, is that process; a client that is not is closed and
// the wait goes on. ETIMEDOUT when none came in time.
int ZYRTPIPC_AcceptLocalSocket(int listenFd, pid_t expectedPid, int timeoutMs, int* fd);
// Connects to path; the listening end must run as this user and, when
// expectedPid is not 0, be that process (EACCES otherwise).
int ZYRTPIPC_ConnectLocalSocket(const char* path, pid_t expectedPid, int* fd);
// Unlinks path when it is a socket owned by this user; 0 when it is gone.
int ZYRTPIPC_UnlinkLocalSocket(const char* path);

}  // extern "C"
