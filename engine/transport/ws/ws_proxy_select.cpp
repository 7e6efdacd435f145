#include "engine/transport/ws/ws_proxy_select.h"

#include <strings.h>

#include <cstdlib>

namespace {

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool entryMatches(std::string entry, const std::string& host) {
    if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    if (entry.empty()) return false;
    if (equalNoCase(entry, host)) return true;
    if (host.size() <= entry.size()) return false;
    const size_t start = host.size() - entry.size();
    return host[start - 1] == '.' && equalNoCase(entry, host.substr(start));
}

}  // namespace

bool ws_proxy_bypass_match(const std::string& bypass_list, const std::string& target) {
    std::string host = target;
    if (!host.empty() && host[0] == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos) return false;
        host = host.substr(1, close - 1);
    }
    size_t position = 0;
    while (position < bypass_list.size()) {
        const size_t end = bypass_list.find_first_of(" ,", position);
        const std::string entry =
            bypass_list.substr(position, end == std::string::npos ? std::string::npos : end - position);
        if (entryMatches(entry, host)) return true;
        if (end == std::string::npos) break;
        position = end + 1;
    }
    return false;
}

std::string ws_choose_proxy(const char* configured, const char* bypass_list, bool direct, const std::string& host) {
    if (direct) return std::string();
    if (configured != nullptr && configured[0] != '\0') {
        if (bypass_list != nullptr && bypass_list[0] != '\0' &&
            (strcasecmp(bypass_list, "*") == 0 || ws_proxy_bypass_match(bypass_list, host))) {
            return std::string();
        }
        return configured;
    }
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return std::string();
}

bool ws_parse_proxy(const std::string& proxy, ws_proxy_address& out) {
    out = ws_proxy_address();
    std::string rest = proxy;
    if (rest.size() >= 7 && strncasecmp(rest.c_str(), "http://", 7) == 0) rest.erase(0, 7);
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) rest.erase(slash);
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        out.credentials = rest.substr(0, at);
        rest.erase(0, at + 1);
    }
    std::string portText;
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') return false;
        out.host = rest.substr(1, close - 1);
        portText = rest.substr(close + 2);
        out.key = rest;
    } else {
        const size_t colon = rest.rfind(':');
        if (colon == std::string::npos) return false;
        out.host = rest.substr(0, colon);
        portText = rest.substr(colon + 1);
        out.key = rest;
    }
    if (out.host.empty() || portText.empty() || portText.size() > 5) return false;
    unsigned long port = 0;
    for (char c : portText) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + static_cast<unsigned long>(c - '0');
    }
    if (port == 0 || port > 65535) return false;
    out.port = static_cast<unsigned short>(port);
    return true;
}
