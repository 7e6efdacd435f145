#pragma once
// The test client's renames and links on the server: "rename SRC... DST"
// renames or moves the server's files, "link SRC... DST" links to them (a
// hard link unless symbolic); the paths are relative to the server's
// working directory. Option words before the verb:
//   force          replace an existing target without a question
//   interactive    ask before an existing target is replaced; the answer
//                  is a line of standard input unless answer= gives it
//   answer=yes|no  the scripted answer to every such question
//   no-overwrite   (rename) never replace an existing target
//   symbolic       (link) a symbolic link, whose target is the source as
//                  written, so a relative source gives a relative link
//   expand-relative  (link) a relative symbolic target made absolute
//   logical, physical  (link) a hard link to what a symbolic source leads
//                  to, or to the symbolic link itself
//   no-dereference (link) a destination that is a symbolic link to a
//                  directory is taken as the link itself
// It prints each file's result line ("OK 0000 FM 00000001 PATH", link
// "FL") in the order of the files, then "exit 0xNNNN", the operation's
// exit code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCommand;

class ClientRenameLink {
public:
    // True for "rename" and "link".
    static bool isVerb(const char* word);
    // False for a word that is not one of the options above.
    bool parseOption(const char* word);
    // The verb and its paths, the last being the destination; false when
    // fewer than two paths follow the verb or an option does not belong to
    // the verb.
    bool setOperands(const char* verb, const std::vector<std::string>& paths);

    // The operation as a command of the tools API.
    uint16_t run(ClientCommand& command) const;
    // The operation as the next one of a terminal session, line number
    // line of a script.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const;

private:
    // Into a terminal's or a command's settings of the verb, which name
    // them alike.
    template <class Settings>
    void _fillLink(Settings& p) const;
    template <class Settings>
    void _fillRename(Settings& p) const;

    bool _link = false;
    std::vector<std::string> _sources;
    std::string _destination;
    bool _force = false;
    bool _interactive = false;
    std::optional<bool> _answer;
    bool _noOverwrite = false;
    bool _symbolic = false;
    bool _expandRelative = false;
    bool _logical = false;
    bool _physical = false;
    bool _noDereference = false;
};

}  // namespace zyrtest
