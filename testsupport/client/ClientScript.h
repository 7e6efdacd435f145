#pragma once
// The test client's script mode: "script FILE" runs the operations of FILE,
// one a line, in one terminal session, which logs in before the first and
// logs out after the last. A line is a transfer, "upload SRC... DST" or
// "download SRC... DST" with the transfer's option words before the verb
// (see ClientTransfer.h); the words are split at white space, and empty
// lines and lines that begin with "#" are passed over. A line may also be
// a rename or a link, "rename SRC... DST" or "link SRC... DST" with their
// option words before the verb (see ClientRenameLink.h), or a
// make-directory, "mkdir [-p] PATH..." (see ClientMakeDirectory.h), or a
// remove, "rm [FLAG...] PATH..." (see ClientRemove.h), or a
// change-attributes, "chmod", "chown" or "chgrp" with its flags, its mode,
// owner or group and its paths (see ClientChangeAttributes.h), a raw
// listing, "ls [OPTION...] [PATH...]" (see ClientListing.h), a
// remote-initiated copy, "rcopy [-r] SRC... DST" (see
// ClientRemoteTransfer.h), or "pwd [-L|-P]" or "cd [-L|-P] [PATH]" (see
// ClientWorkingDirectory.h), after which the later lines' relative paths
// start from PATH. The option words
// given before "script" are every line's defaults, and their cipher,
// digest and compression are the session's. Once an operation has ended,
// before its own lines, the client prints "line N" (N counting from 1);
// with verbose logging on (as it is unless switched off) the engine logs
// before that what the session counted so far, and once the session has
// ended, what it counted over every operation: "Transport statistics :
// tx/rx SENT bytes/RECEIVED bytes", then "Session statistics (sender) :",
// the same over all channels ("(sender, multiple aware) :") and the
// receiver's two lines alike.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "testsupport/client/ClientChangeAttributes.h"
#include "testsupport/client/ClientConnect.h"
#include "testsupport/client/ClientListing.h"
#include "testsupport/client/ClientMakeDirectory.h"
#include "testsupport/client/ClientRemoteTransfer.h"
#include "testsupport/client/ClientRemove.h"
#include "testsupport/client/ClientRenameLink.h"
#include "testsupport/client/ClientTransfer.h"
#include "testsupport/client/ClientWorkingDirectory.h"

namespace zyrtest {

class ClientScript {
public:
    // Reads the script; false, with the reason on standard error, when the
    // file cannot be read, a line is not an operation or asks for what a
    // terminal session does not offer (a transfer's record file of its own,
    // "rm -v", allow-downgrade).
    bool load(const std::string& path, const ClientTransfer& defaults);

    // Runs the script as user against host through the tools API, as
    // ClientTransfer::run does a transfer (a terminal answers no proxy's
    // question); the terminal's output log is the record=PATH given before
    // "script", or a file of the client's own that goes with the run. The
    // first failed operation's exit code, or 0, or the reason the session
    // failed with. The library is started and cleaned up here.
    uint16_t run(const std::string& host, const std::string& user, const ClientConnect& connect,
                 const std::string& caFile, const ClientCredentials& credentials, bool deflate, std::string& secret);

private:
    ClientTransfer _session;
    std::vector<std::variant<ClientTransfer, ClientRenameLink, ClientMakeDirectory, ClientRemove,
                             ClientChangeAttributes, ClientListing, ClientRemoteTransfer, ClientWorkingDirectory>>
        _operations;
    std::vector<size_t> _lineNumbers;
};

}  // namespace zyrtest
