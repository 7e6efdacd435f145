/*
 * Checks the naming and classing of signals, the installation of handlers, and ending a process by
 * a chosen signal. Tests that change signal dispositions run in a forked child, so the test
 * process keeps its own. The child reports through its exit code, or through the signal that
 * killed it.
 */
#include "engine/runtime/process/signal_manager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

// Exit codes lie between 0 and 255, so the negative results cannot be mistaken for one: -100 is a
// failed fork, -101 a failed wait and -102 death by a signal, whose number is then stored through
// the pointer if one was given.
int inChild(const std::function<int()>& body, int* signal = nullptr) {
    const pid_t pid = ::fork();
    if (pid < 0) return -100;
    // _exit keeps the child from running the exit handlers and flushing the output buffers it
    // inherited from the test process.
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -101;
    if (WIFSIGNALED(status)) {
        if (signal != nullptr) *signal = WTERMSIG(status);
        return -102;
    }
    return WEXITSTATUS(status);
}

// Just stores the number, because a signal handler may do very little without risk of deadlock.
void storeSignal(int signum) {
    _ZYR__STD_SIGNUM = signum;
}

TEST(SignalManagerTest, NamesOnlyTheListedSignals) {
    const std::set<int> named = {SIGHUP, SIGINT,  SIGILL,  SIGABRT, SIGKILL, SIGBUS, SIGSEGV,
                                 SIGSYS, SIGTERM, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2};
    // An unlisted number yields an empty string and not a null pointer, from which std::string
    // could not be built.
    for (int s = 0; s <= 32; ++s) {
        const std::string name = _zyr_std_signal_name(s);
        EXPECT_EQ(name.empty(), named.count(s) == 0) << s << " " << name;
    }
    EXPECT_STREQ(_zyr_std_signal_name(SIGTERM), "SIGTERM");
    EXPECT_STREQ(_zyr_std_signal_name(SIGUSR1), "SIGUSR1");
    EXPECT_STREQ(_zyr_std_signal_name(-1), "");
}

TEST(SignalManagerTest, Classes) {
    struct Case {
        int signum;
        bool app, rl, gc, winch;
    };
    const Case cases[] = {
        {SIGINT, true, false, false, false},   {SIGTERM, true, false, false, false},
        {SIGUSR1, true, false, false, false},  {SIGUSR2, false, true, false, false},
        {SIGXCPU, false, true, false, false},  {SIGXFSZ, false, true, false, false},
        {SIGHUP, false, false, true, false},   {SIGWINCH, false, false, false, true},
        {SIGPIPE, false, false, false, false}, {0, false, false, false, false},
    };
    // Asking all four questions about every signal shows that the classes do not overlap.
    for (const Case& c : cases) {
        EXPECT_EQ(_zyr_std_signal_manager_is_app_sig(c.signum), c.app) << c.signum;
        EXPECT_EQ(_zyr_std_signal_manager_is_rl_sig(c.signum), c.rl) << c.signum;
        EXPECT_EQ(_zyr_std_signal_manager_is_gc_sig(c.signum), c.gc) << c.signum;
        EXPECT_EQ(_zyr_std_signal_manager_is_winch_sig(c.signum), c.winch) << c.signum;
    }
}

TEST(SignalManagerTest, SetupInstallsHandlerKeepsIgnoredSignalsAndIgnoresPipe) {
    EXPECT_EQ(inChild([] {
                  // Must come before the setup: a signal already ignored at that point, as under
                  // nohup, has to stay ignored.
                  std::signal(SIGHUP, SIG_IGN);
                  _zyr_std_signal_manager_setup(storeSignal);
                  struct sigaction a;
                  std::memset(&a, 0, sizeof a);
                  sigaction(SIGHUP, nullptr, &a);
                  if (a.sa_handler != SIG_IGN) return 1;
                  sigaction(SIGTERM, nullptr, &a);
                  // Without SA_RESTART a blocking system call ends with EINTR when the signal
                  // arrives, so the caller gets a chance to look at the stored number.
                  if (a.sa_handler != storeSignal || (a.sa_flags & SA_RESTART) != 0) return 2;
                  sigaction(SIGPIPE, nullptr, &a);
                  if (a.sa_handler != SIG_IGN) return 3;
                  sigaction(SIGALRM, nullptr, &a);
                  if (a.sa_handler != SIG_IGN) return 4;
                  // raise returns after the handler has run in this thread, so the number can be
                  // read at once.
                  std::raise(SIGUSR2);
                  if (_ZYR__STD_SIGNUM != SIGUSR2) return 5;
                  std::raise(SIGPIPE);  // ignored: the child lives on
                  return 0;
              }),
              0);
}

TEST(SignalManagerTest, ReraiseEndsTheProcessByTheSignal) {
    int signal = 0;
    EXPECT_EQ(inChild(
                  [] {
                      // The installed handler would merely store SIGTERM and let the child live on
                      // to return 0. The expected -102 therefore shows that reraise gets past the
                      // handler.
                      _zyr_std_signal_manager_setup(storeSignal);
                      _zyr_std_signal_manager_reraise(SIGTERM);
                      return 0;
                  },
                  &signal),
              -102);
    EXPECT_EQ(signal, SIGTERM);
}

}  // namespace
