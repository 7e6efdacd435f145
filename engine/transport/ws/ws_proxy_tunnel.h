#pragma once

#include <mutex>
#include <string>

#include "engine/transport/ws/ws_api.h"

// Proxy credentials an instance remembers, per proxy (host and port). An
// entry is stored only after the proxy accepted it and dropped when the proxy
// refuses it.
struct ws_proxy_auth_cache {
    struct entry {
        std::string proxy;
        std::string user;
        std::string password;
    };
    static constexpr int ENTRIES = 8;
    std::mutex lock;
    entry entries[ENTRIES];

    ~ws_proxy_auth_cache();
    bool find(const std::string& proxy, std::string& user, std::string& password);
    void store(const std::string& proxy, const std::string& user, const std::string& password);
    void evict(const std::string& proxy);
};

// Overwrites a secret before its memory goes.
void ws_wipe(std::string& secret);

// Opens a CONNECT tunnel to host:port through proxy: on a 407 answer the
// challenge is read (Digest preferred over Basic), credentials come from the
// cache or the callback, and the request is made once more with them. Returns
// the connected descriptor, or -1 with the reason's text in reason and errno
// ETIMEDOUT when the proxy did not answer within timeout_seconds (each
// request; 0: 20 s), else EINVAL.
int ws_proxy_open_tunnel(const std::string& proxy, const std::string& host, uint16_t port, uint32_t timeout_seconds,
                         ws_proxy_auth_cache& cache, ws_set_id_pw_callback callback, void* callback_context,
                         std::string& reason);
