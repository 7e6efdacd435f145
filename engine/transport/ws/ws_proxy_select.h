#pragma once

#include <string>

// Which HTTP proxy a WebSocket connection goes through.

// Whether host (an IPv6 address may stand in brackets) matches an entry of the
// bypass list: entries are separated by blanks or commas, one leading "." is
// ignored, and an entry matches the host itself and every host below it.
bool ws_proxy_bypass_match(const std::string& bypass_list, const std::string& host);

// The proxy for a connection to host: the configured proxy unless the bypass
// list is "*" or matches the host; none when direct; otherwise the environment
// variable "http_proxy", else "HTTP_PROXY" (the bypass list does not apply).
// Empty means no proxy.
std::string ws_choose_proxy(const char* configured, const char* bypass_list, bool direct, const std::string& host);

// A proxy string taken apart: an optional "http://", optional "user:pass@"
// credentials, a host (an IPv6 address in brackets) and a port.
struct ws_proxy_address {
    std::string credentials;  // "user:pass", empty when none
    std::string host;         // without brackets
    unsigned short port = 0;
    std::string key;  // host and port without credentials: prompts, cache, logs
};

// false when the string has no host or no valid port.
bool ws_parse_proxy(const std::string& proxy, ws_proxy_address& out);
