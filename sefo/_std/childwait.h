#pragma once
// Waiting for a child process to end on its end, not by looking again after
// pauses: the pid's descriptor (pidfd) becomes readable when the child ends;
// only where the kernel gives none is the child asked again every 2 ms.
#include <sys/types.h>

#include <cstdint>

extern "C" {

// The child's descriptor, or -1 where the kernel gives none.
int Sefo_open_pidfd(pid_t pid);

// Waits at most waitMs (none when 0 or less) for the child to end and reaps
// it: the pid when it was reaped, with its status; 0 while it still runs; -1
// with errno when waitpid fails (an interrupted one is tried again).
pid_t Sefo_wait_child(pid_t pid, int64_t waitMs, int* status);
}
