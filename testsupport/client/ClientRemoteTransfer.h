#pragma once
// The test client's remote-initiated transfer: "rcopy [-r] SRC... DST" asks
// the server to copy SRC... to DST itself, both on the server (relative to
// its working directory), with -r directories and what they hold. It prints
// "exit 0xNNNN", the operation's exit code: the server's transfer's reason
// when that failed, or the reason the server refused it with.
#include <cstdint>
#include <string>
#include <vector>

namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCommand;

class ClientRemoteTransfer {
public:
    // True for "rcopy".
    static bool isVerb(const char* word);
    // The operation takes no option words before its verb.
    bool parseOption(const char*) { return false; }
    // "-r" first, then at least one source and the destination; false
    // otherwise.
    bool setOperands(const char* verb, const std::vector<std::string>& operands);

    // The operation as a command of the tools API, which copies a source
    // directory to the destination's name, into an existing destination
    // directory or not.
    uint16_t run(ClientCommand& command) const;
    // The operation as the next one of a terminal session, line number
    // line of a script.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const;

private:
    // Into a terminal's or a command's transfer settings.
    template <class Settings>
    void _fill(Settings& transfer) const;

    bool _recursive = false;
    std::vector<std::string> _sources;
    std::string _destination;
};

}  // namespace zyrtest
