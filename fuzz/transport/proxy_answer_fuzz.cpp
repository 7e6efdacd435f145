// A proxy's answer to a CONNECT request (status line and Proxy-Authenticate
// challenges) comes from the network: reading it never fails badly, a chosen
// Digest challenge always has a nonce and a qop we can answer, the response
// computed for it is well formed, and the realm is fit to be shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/transport/ws/ws_auth_digest.h"
#include "engine/transport/ws/ws_proxy_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string head(reinterpret_cast<const char*>(data), size);
    const ws_proxy_answer answer = ws_parse_proxy_answer(head);
    if (answer.status < 0 || answer.status > 999) std::abort();
    // The realm is shown and logged: printable ASCII, 64 bytes escaped at most.
    if (answer.realm.size() > 64 * 4 + 3) std::abort();
    for (const char c : answer.realm) {
        if (c < 0x20 || c > 0x7E) std::abort();
    }
    if (answer.digest) {
        const KRIPOSIX_auth_digest_challenge& c = answer.challenge;
        if (c.nonce.empty() || (c.qop != "" && c.qop != "auth")) std::abort();
        std::string value;
        if (KRIPOSIX_auth_digest_make_response("user", "password", c.realm, "CONNECT", "host:443", c.qop, "00000001",
                                               "0123456789abcdef", c.nonce, c.opaque, c.algorithm, value) == 0 &&
            value.find("response=\"") == std::string::npos) {
            std::abort();
        }
    }
    KRIPOSIX_auth_digest_challenge challenge;
    size_t consumed = 0;
    KRIPOSIX_auth_digest_parse_challenge(head.c_str(), head.size(), challenge, consumed);
    if (consumed > head.size()) std::abort();
    return 0;
}
