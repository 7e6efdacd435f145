#pragma once
// The test client's removes on the server: "rm [-r] [-d] [-i] [-I] [-f]
// [-v] PATH..." removes the server's entries, the paths relative to the
// server's working directory; the flags may be combined ("-rf") and "--"
// ends them. Option words before the verb:
//   answer=yes|no  the scripted answer to every question; without it a
//                  question is a line of standard input
// It prints each entry's result line ("OK 0000 FR 00000001 PATH", "DE" or
// "DX" for a directory entered or left) in the order of the entries, then
// "exit 0xNNNN", the operation's exit code.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"

namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCommand;

class ClientRemove {
public:
    // True for "rm".
    static bool isVerb(const char* word);
    // False for a word that is not one of the options above.
    bool parseOption(const char* word);
    // The flags and the paths; false without a path or with a flag not
    // above.
    bool setOperands(const char* verb, const std::vector<std::string>& words);

    // The operation as a command of the tools API.
    uint16_t run(ClientCommand& command) const;
    // The operation as the next one of a terminal session, line number
    // line of a script.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const;
    // "-v", which the tools API does not offer.
    bool isVerbose() const { return _options.isVerbose(); }

private:
    // Into a terminal's or a command's settings, which name them alike.
    template <class Settings>
    void _fill(Settings& p) const;

    _zyr::node::ZyrnInitiatorRemoveProperties _options;
    std::optional<bool> _answer;
};

}  // namespace zyrtest
