#include "engine/runtime/process/signal_manager.h"

#include <cstring>

#include "sefo/_std/log.h"

namespace {
const char* const SIGNAL_TAG = "_zyr::_std::signal";
}

extern "C" {

volatile sig_atomic_t _ZYR__STD_SIGNUM = 0;

void _zyr_std_signal_manager_setup(void (*handler)(int)) {
    static const int HANDLED[] = {SIGINT, SIGTERM, SIGUSR1, SIGXCPU, SIGXFSZ, SIGUSR2, SIGHUP, SIGWINCH};
    for (int signum : HANDLED) {
        struct sigaction current;
        std::memset(&current, 0, sizeof current);
        if (::sigaction(signum, nullptr, &current) != 0) {
            _SEFOLogInfo(SIGNAL_TAG, 0, __LINE__, "Querying an signal action was failed for a signal of %d.", signum);
        } else if (current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        if (::sigaction(signum, &action, nullptr) != 0) {
            _SEFOLogInfo(SIGNAL_TAG, 0, __LINE__, "Setting an new signal action was failed for a signal of %d.",
                         signum);
        }
    }
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        _SEFOLogInfo(SIGNAL_TAG, 0, __LINE__, "Ignoring a signal of SIGPIPE(%d) was failed.", SIGPIPE);
    }
    if (std::signal(SIGALRM, SIG_IGN) == SIG_ERR) {
        _SEFOLogInfo(SIGNAL_TAG, 0, __LINE__, "Ignoring a signal of SIGALRM(%d) was failed.", SIGALRM);
    }
}

const char* _zyr_std_signal_name(int signum) {
    switch (signum) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGKILL:
            return "SIGKILL";
        case SIGBUS:
            return "SIGBUS";
        case SIGSEGV:
            return "SIGSEGV";
        case SIGSYS:
            return "SIGSYS";
        case SIGTERM:
            return "SIGTERM";
        case SIGXCPU:
            return "SIGXCPU";
        case SIGXFSZ:
            return "SIGXFSZ";
        case SIGUSR1:
            return "SIGUSR1";
        case SIGUSR2:
            return "SIGUSR2";
        default:
            return "";
    }
}

bool _zyr_std_signal_manager_is_app_sig(int signum) {
    return signum == SIGINT || signum == SIGTERM || signum == SIGUSR1;
}

bool _zyr_std_signal_manager_is_rl_sig(int signum) {
    return signum == SIGXCPU || signum == SIGXFSZ || signum == SIGUSR2;
}

bool _zyr_std_signal_manager_is_gc_sig(int signum) {
    return signum == SIGHUP;
}

bool _zyr_std_signal_manager_is_winch_sig(int signum) {
    return signum == SIGWINCH;
}

int _zyr_std_signal_manager_reraise(int signum) {
    std::signal(signum, SIG_DFL);
    return std::raise(signum);
}

}  // extern "C"
