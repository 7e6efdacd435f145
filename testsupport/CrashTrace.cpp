#include "testsupport/CrashTrace.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace zyrtest {
namespace {

void writeTrace(int signal) {
    static const char heading[] = "\ncrashed; the stack:\n";
    (void)!::write(STDERR_FILENO, heading, sizeof heading - 1);
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
    // The default action ends the program with the signal it was given.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void traceCrashes() {
    // Loads the unwinder now: the first backtrace allocates.
    void* frame;
    ::backtrace(&frame, 1);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction trace {};
        trace.sa_handler = writeTrace;
        ::sigemptyset(&trace.sa_mask);
        trace.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &trace, nullptr);
    }
}

}  // namespace zyrtest
