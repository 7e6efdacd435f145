#pragma once

namespace _zyr::driver::transfer::responder {

// Closes the inotify instance fd without waiting for it. The kernel's close
// of an instance waits until the marks of every instance in the system that
// were let go are reaped (a grace period, often 10 ms or more), which the end
// of a transfer, holding a few instances, would otherwise wait for one after
// the other: the close runs on a short thread of its own, or here where no
// thread can be started.
void closeWatchInstance(int fd);

}  // namespace _zyr::driver::transfer::responder
