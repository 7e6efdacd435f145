#pragma once
// The CPU seconds (user and system) this process has used so far, every
// thread's, those that have ended included: a transport's own threads (a
// connection's service thread, a session thread) are counted with the
// caller's.
#include <sys/resource.h>

namespace zyrbench {

inline double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace zyrbench
