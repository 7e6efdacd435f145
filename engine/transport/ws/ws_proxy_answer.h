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
    std::string realm;                         // of the chosen challenge (empty when absent)
    KRIPOSIX_auth_digest_challenge challenge;  // when digest
};

// Reads the status line and every Proxy-Authenticate header (names compared
// without case, every challenge of every header considered, Digest preferred
// over Basic) from the head of an answer (up to and without the empty line).
ws_proxy_answer ws_parse_proxy_answer(const std::string& head);
