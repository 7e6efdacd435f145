#pragma once
// The signal manager: one handler for the signals that stop or disturb a
// run, SIGPIPE and SIGALRM ignored, signal names, and the classes of a
// received signal number that the endpoints and transports poll.
#include <csignal>

extern "C" {

// The pending signal number, 0 when none; written by a handler, read by
// polling threads.
extern volatile sig_atomic_t _ZYR__STD_SIGNUM;

// Installs handler for SIGINT, SIGTERM, SIGUSR1, SIGXCPU, SIGXFSZ, SIGUSR2,
// SIGHUP and SIGWINCH (a signal ignored already stays ignored) and ignores
// SIGPIPE and SIGALRM. Failures are only logged.
void _zyr_std_signal_manager_setup(void (*handler)(int));

// The name of the signal, or the empty text.
const char* _zyr_std_signal_name(int signum);

// Application stop: SIGINT, SIGTERM, SIGUSR1.
bool _zyr_std_signal_manager_is_app_sig(int signum);
// Resource limit: SIGXCPU, SIGXFSZ, SIGUSR2.
bool _zyr_std_signal_manager_is_rl_sig(int signum);
// Hang-up: SIGHUP.
bool _zyr_std_signal_manager_is_gc_sig(int signum);
// Window change: SIGWINCH.
bool _zyr_std_signal_manager_is_winch_sig(int signum);

// Restores the default action of the signal and raises it.
int _zyr_std_signal_manager_reraise(int signum);

}  // extern "C"
