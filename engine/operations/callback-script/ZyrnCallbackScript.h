#pragma once

#include <string>

namespace _zyr::node {

class ZyrnCallbackParameters;

// Runs a session's callback script once after an operation. The script must
// exist, be executable and, as configured, be no symbolic link and lie under
// the user's home directory. The very file that was checked runs: it is
// opened without following a final link, refused unless it is a regular file
// owned by the user or root and writable by no one else, and a binary is
// executed through its descriptor. The child gets an explicit command line (never a
// shell), exactly HOME, USER, USERNAME and LOGNAME, the working directory
// and the permanent identity of the session user, and no descriptor beyond
// the standard three and, for an interpreted script run through its
// descriptor, that one. An interpreted script runs by its configured path
// (so that it sees it as $0) when no one but the user or root can put
// another file under that name, else through its descriptor. The wait for
// the script is bounded: a script still running then is killed with its
// process group and reaped. Nothing is thrown; every refusal and failure is
// logged, and the operation's result is never changed.
class ZyrnCallbackScript {
public:
    ZyrnCallbackScript() = delete;

    static constexpr int TIMEOUT_SECONDS_ = 600;
    // Exit status of a child that could not change directory, identity or
    // execute the script.
    static constexpr int CHILD_FAILURE_STATUS_ = 201;

    static void run(const ZyrnCallbackParameters& params, const std::string& user, const std::string& home,
                    const std::string& pwd, int timeoutSeconds = TIMEOUT_SECONDS_);
};

}  // namespace _zyr::node
