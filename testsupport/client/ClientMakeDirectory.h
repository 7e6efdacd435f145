#pragma once
// The test client's make-directory on the server: "mkdir [-p] PATH..."
// makes each directory, with -p its missing parents too; the paths are
// relative to the server's working directory. It prints each directory's
// result line ("OK 0000 DC 00000001 PATH") in the order of the
// directories, then "exit 0xNNNN", the operation's exit code.
#include <cstdint>
#include <string>
#include <vector>

namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCommand;

class ClientMakeDirectory {
public:
    // True for "mkdir".
    static bool isVerb(const char* word);
    // The make-directory takes no option words before its verb.
    bool parseOption(const char*) { return false; }
    // "-p" first, then at least one path; false otherwise (a mode, -m, is
    // not one of its options).
    bool setOperands(const char* verb, const std::vector<std::string>& operands);

    // The operation as a command of the tools API.
    uint16_t run(ClientCommand& command) const;
    // The operation as the next one of a terminal session, line number
    // line of a script.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const;

private:
    // Into a terminal's or a command's settings, which name them alike.
    template <class Settings>
    void _fill(Settings& p) const;

    bool _parents = false;
    std::vector<std::string> _paths;
};

}  // namespace zyrtest
