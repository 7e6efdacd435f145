// Proxy bypass lists and proxy strings come from settings and the
// environment: "<bypass list>\n<host>\n<proxy>" is matched and taken apart
// without failing badly, and a host always matches a list made of itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/transport/ws/ws_proxy_select.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t first = text.find('\n');
    const std::string list = text.substr(0, first);
    const std::string rest = first == std::string::npos ? std::string() : text.substr(first + 1);
    const size_t second = rest.find('\n');
    const std::string host = rest.substr(0, second);
    const std::string proxy = second == std::string::npos ? std::string() : rest.substr(second + 1);
    ws_proxy_bypass_match(list, host);
    const bool plain = !host.empty() && host.find_first_of(" ,[") == std::string::npos && host[0] != '.';
    if (plain && !ws_proxy_bypass_match(host, host)) std::abort();
    ws_proxy_address address;
    if (ws_parse_proxy(proxy, address) &&
        (address.port == 0 || address.host.empty() || address.key.find('@') != std::string::npos)) {
        std::abort();
    }
    return 0;
}
