#pragma once
// The test client's working directory on the server: "pwd [-L|-P]" prints
// the server's working directory ("pwd DIR", its control characters
// escaped; -L as stored, -P with its links resolved, the last switch
// counting), and "cd [-L|-P] [PATH]" changes it inside the terminal
// session (-P resolves PATH through the file system, -L, the default,
// lexically; no PATH, "~" and "~/" are the home, "~/x" the home's x), so
// that the later operations of the session take their relative paths from
// there. Each prints "exit 0xNNNN", the operation's exit code; a refused
// change prints the reason the server gave (0xA001 no such directory,
// 0xA00A not a directory, 0xA003 access denied, 0xAFFE outside the
// document roots) and the session goes on. "pwd" also runs in a session of
// its own; "cd" only in a script's terminal session.
#include <cstdint>
#include <string>
#include <vector>

namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCommand;

class ClientWorkingDirectory {
public:
    // True for "pwd" and "cd".
    static bool isVerb(const char* word);
    // Neither takes option words before its verb.
    bool parseOption(const char*) { return false; }
    // "-L" and "-P" (any number, the last counting), then for "cd" at most
    // one path and for "pwd" none; false otherwise.
    bool setOperands(const char* verb, const std::vector<std::string>& operands);
    bool isChange() const { return _change; }

    // A printing as a command of the tools API.
    uint16_t run(ClientCommand& command) const;
    // The operation as the next one of a terminal session, line number
    // line of a script.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const;

private:
    bool _change = false;
    bool _physical = false;
    bool _logical = false;
    std::string _path;
};

}  // namespace zyrtest
