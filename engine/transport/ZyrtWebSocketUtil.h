#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace _zyr::transport {

// The byte stream of a message endpoint over one WebSocket session. For now
// it holds the process-wide table that turns OpenSSL option names into the
// option bits of WebSocket TLS settings.
class ZyrtWebSocketUtil {
public:
    // Fills the option-name table (a name already present keeps its bits).
    // Called once at start-up, before any connection: the table is read
    // afterwards without a lock.
    static void _init_openssl_options();
    // The bits of exactly that name (case as in <openssl/ssl.h>), 0 for a
    // name not in the table.
    static uint32_t _get_openssl_option(const std::string& name);
    // The OR of the bits of every ":"-separated name; empty tokens and
    // unknown names add nothing.
    static uint32_t _get_openssl_options(const std::string& names);

private:
    static std::map<std::string, uint32_t> definedSSLOptions_;
};

}  // namespace _zyr::transport
