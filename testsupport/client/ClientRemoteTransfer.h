#pragma once
// The test client's remote-initiated transfer: "rcopy [-r] SRC... DST" asks
// the server to copy SRC... to DST itself, both on the server (relative to
// its working directory), with -r directories and what they hold. It prints
// "exit 0xNNNN", the operation's exit code: the server's transfer's reason
// when that failed, or the reason the server refused it with.
#include <cstdint>
#include <string>
#include <vector>

namespace _zyr::node {
class ZyrnHandlers;
class ZyrnInitiatorProperties;
}  // namespace _zyr::node
namespace zyr::terminal {
class ZyrTerminal;
}

namespace zyrtest {

class ClientCredentials;
class ClientTransfer;

class ClientRemoteTransfer {
public:
    // True for "rcopy".
    static bool isVerb(const char* word);
    // The operation takes no option words before its verb.
    bool parseOption(const char*) { return false; }
    // "-r" first, then at least one source and the destination; false
    // otherwise.
    bool setOperands(const char* verb, const std::vector<std::string>& operands);

    // The operation in a session of its own, with the session settings of
    // session and the credentials; the secret (wiped here) answers the
    // passphrase question.
    uint16_t run(const std::string& host, const std::string& user,
                 const _zyr::node::ZyrnInitiatorProperties& connection, const ClientTransfer& session,
                 const ClientCredentials& credentials, const _zyr::node::ZyrnHandlers& handlers, bool deflate,
                 std::string& secret);
    // The operation as the next one of a terminal session, line number
    // line of a script.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const;

private:
    bool _recursive = false;
    std::vector<std::string> _sources;
    std::string _destination;
};

}  // namespace zyrtest
