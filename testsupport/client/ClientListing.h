#pragma once
// The test client's raw listing on the server: "ls [OPTION...] [PATH...]"
// lists the server's paths (relative to the server's working directory;
// none: that directory) with the server's ls, the words that begin with
// "-" before the first path (or before "--") being its options. It prints
// the listing's text as it arrives, byte for byte as the server's ls wrote
// it, then "exit 0xNNNN", the operation's exit code (the server's ls exit
// code when the listing itself ran). Option words before the verb:
//   query-type   only ask which listing command the server speaks
#include <cstdint>
#include <string>
#include <vector>

namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCommand;

class ClientListing {
public:
    // True for "ls".
    static bool isVerb(const char* word);
    // False for a word that is not one of the options above.
    bool parseOption(const char* word);
    bool setOperands(const char* verb, const std::vector<std::string>& words);

    // The operation as a command of the tools API.
    uint16_t run(ClientCommand& command) const;
    // The operation as the next one of a terminal session, line number
    // line of a script.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const;

private:
    // Into a terminal's or a command's settings, which name them alike.
    template <class Settings>
    void _fill(Settings& p) const;

    bool _queryType = false;
    std::string _options;
    std::vector<std::string> _paths;
};

}  // namespace zyrtest
