#pragma once

#include <cstdint>
#include <mutex>
#include <set>

namespace zyr::command {
class ZyrCommand;
}
namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyr::_mod {

// The registry of live commands and terminals while the library is
// started, through which the library aborts them all at once, the commands
// first. It never owns one.
class ZyrLibraryManager {
public:
    static constexpr const char* CLAZZ_ = "zyr::_mod::ZyrLibraryManager";
    // The reason of the hard abort of the last clean-up.
    static constexpr uint16_t REASON_CLEAN_UP_ = 0xFFFD;

    static void s_startUp();
    // Aborts every command and terminal with 0xFFFD and forgets them all.
    static void s_cleanUp();
    // Without a started library SefoIllegalStateException.
    static void s_register(terminal::ZyrTerminal* terminal);
    // Nothing when absent or when the library is not started.
    static void s_unregister(terminal::ZyrTerminal* terminal);
    static void s_register(command::ZyrCommand* command);
    static void s_unregister(command::ZyrCommand* command);
    // Tells every command and terminal to abort without waiting.
    static void s_abort(uint16_t reason);

private:
    // Each call's failure is logged; the sweep goes on.
    void _abortTransactions(uint16_t reason, bool hard);

    static std::mutex MUTEX_;
    static ZyrLibraryManager* MAN_;
    std::set<command::ZyrCommand*> _commands;
    std::set<terminal::ZyrTerminal*> _terminals;
};

}  // namespace zyr::_mod
