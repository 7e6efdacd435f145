#pragma once
// The local socket between the two programs: ".zyrtp." and the engine's
// process id in a folder only its user may enter, bound with mode 0600, and
// the checks both ends make of the process at the other end (same user, and
// the expected process when the caller knows it). Each returns 0 or -1 with
// errno set.
//
// The program that starts the engine picks the folder and hands it over in
// the environment variable below, so that both ends agree on it; an engine
// started without it picks one by the same rule. The folder is
// $XDG_RUNTIME_DIR when that is this user's private folder and the socket's
// address fits in it; otherwise a new folder under /var/tmp whose name
// nobody can know in advance, which its maker removes again.
#include <sys/types.h>

#include <cstddef>

// The environment variable that hands the socket's folder to the engine.
#define ZYRTPIPC_SOCKET_FOLDER_VARIABLE "ZYRTP_SOCKET_DIR"

extern "C" {

// The socket's folder: the one handed over in the variable, else the
// private runtime folder when the address of any process id fits in it,
// else a new one "/var/tmp/.zyrtp-" and six random characters (mode 0700;
// *made is then 1 and the caller removes it with rmdir once the socket is
// gone, else 0). EACCES when the folder to use is not this user's with no
// rights for others (ENOTDIR when it is no directory, a link included); on
// a failure folder names the path that was refused, when there is one.
int ZYRTPIPC_GetLocalSocketFolder(char* folder, size_t capacity, int* made);
// Removes what a maker of "/var/tmp/.zyrtp-" folders (this user's, mode
// 0700) could not remove itself, being ended first: each such folder that
// holds only sockets named for processes that no longer run, or nothing for
// over a minute (one just made waits for its engine's socket), goes with
// its sockets. Folders of running engines, of other users and anything
// else are left. The number of folders removed.
int ZYRTPIPC_RemoveLeftLocalSocketFolders(void);
// The path for a process id in folder; ENAMETOOLONG when it does not fit in
// buffer or in a socket address.
int ZYRTPIPC_GetLocalSocketPath(const char* folder, pid_t pid, char* buffer, size_t capacity);
// A user's sentence on why path (a folder or a socket path these calls
// refused with error) cannot serve: its owner, its mode and what to do.
void ZYRTPIPC_DescribeLocalSocketRefusal(const char* path, int error, char* text, size_t capacity);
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
