#pragma once
// The test client's change-attributes on the server: "chmod [FLAG...] MODE
// PATH...", "chown [FLAG...] OWNER[:GROUP] PATH..." (also ":GROUP") and
// "chgrp [FLAG...] GROUP PATH...", the paths relative to the server's
// working directory. A mode is an octal number (at most four digits) or a
// chmod-style text ("u+x,go-w", "a=rX"); an owner or a group is a number
// or a name, looked up on the server. The flags, alone or combined
// ("-Rh"), before the mode or owner, "--" ending them:
//   -R  recursive
//   -H  with -R, walk into a directory a named link points to
//   -L  with -R, walk into every directory a link points to
//   -P  with -R, walk into no linked directory (the default of chown and
//       chgrp; the last of -H, -L and -P wins)
//   -h  change a link itself, not what it points to (a link's mode cannot
//       change, so chmod -h leaves links alone)
// chmod without -h leaves the links met in a walk alone and changes what a
// named link points to. It prints each file's result line ("OK 0000 CA
// 00000001 PATH") in the order of the files, then "exit 0xNNNN", the
// operation's exit code.
#include <cstdint>
#include <string>
#include <vector>

namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCommand;

class ClientChangeAttributes {
public:
    // True for "chmod", "chown" and "chgrp".
    static bool isVerb(const char* word);
    // The change-attributes takes no option words before its verb.
    bool parseOption(const char*) { return false; }
    // False without a mode, owner or group and a path, or with a flag or a
    // mode not above.
    bool setOperands(const char* verb, const std::vector<std::string>& operands);

    // The operation as a command of the tools API; its result records come
    // from the command's output log.
    uint16_t run(ClientCommand& command) const;
    // The operation as the next one of a terminal session, line number
    // line of a script; its result records come from the terminal's output
    // log at outputLog, where a change of attributes leaves them.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line, const std::string& outputLog) const;

private:
    // Into a terminal's or a command's settings, which share the names.
    template <class Settings>
    void _fill(Settings& p) const;
    // An owner or a group as a number (digits) or a name; none when empty;
    // false for digits past 32 bits.
    static bool _setId(const std::string& text, bool& given, bool& byNumber, uint32_t& number, std::string& name);

    bool _chmod = false;
    bool _recursive = false;
    bool _noDereference = false;
    char _follow = 0;  // 'H', 'L', 'P' or none
    bool _modeByNumber = false;
    uint32_t _mode = 0;
    std::string _modeText;
    bool _owner = false;
    bool _ownerByNumber = false;
    uint32_t _uid = 0;
    std::string _ownerName;
    bool _group = false;
    bool _groupByNumber = false;
    uint32_t _gid = 0;
    std::string _groupName;
    std::vector<std::string> _paths;
};

}  // namespace zyrtest
