#pragma once

#include <string>
#include <vector>

#include "engine/transport/ws/ws_auth_digest.h"

// A proxy's answer to a CONNECT request: its status and, for 407, the
// authentication it asks for.
struct ws_proxy_answer {
    int status = 0;                            // 0 when the status line is not HTTP/1.0 or HTTP/1.1
    bool digest = false;                       // a usable Digest challenge was offered
    bool basic = false;                        // a Basic challenge was offered
    bool unsupported_qop = false;              // Digest offered only with qop "auth-int"
    std::string realm;                         // of the chosen challenge, printable (empty when absent)
    std::string offered;                       // the first header's value, printable, for the log
    bool digest_unparsed = false;              // a Digest challenge whose parameters could not be read
    KRIPOSIX_auth_digest_challenge challenge;  // when digest
};

// Reads the status line and every Proxy-Authenticate header of a 407 (or
// WWW-Authenticate of a 401) answer (names compared without case, every
// challenge of every header considered, Digest preferred over Basic) from the
// head of an answer (up to and without the empty line).
ws_proxy_answer ws_parse_proxy_answer(const std::string& head);

// A realm, which comes from the proxy, as it may be shown and logged: at most
// its first 64 bytes, "..." when there were more, quotes, backslashes,
// control characters and bytes outside ASCII escaped.
std::string ws_printable_realm(const std::string& realm);
