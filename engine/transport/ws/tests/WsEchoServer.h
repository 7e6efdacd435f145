#pragma once
// A listener of ours on a free loopback port, plain or over TLS, with a
// thread that echoes every accepted session until it ends. It lives as long
// as the process.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/ws/tests/WsTestPeer.h"
#include "engine/transport/ws/ws_api.h"

namespace {

class WsEchoServer {
public:
    // A new listener kept for the rest of the process; TLS when cert and key
    // are given.
    static WsEchoServer& start(const char* address, const std::string& cert = "", const std::string& key = "") {
        static std::vector<WsEchoServer*>* kept = new std::vector<WsEchoServer*>();
        kept->push_back(new WsEchoServer(address, cert, key));
        return *kept->back();
    }
    WsEchoServer(const WsEchoServer&) = delete;
    WsEchoServer& operator=(const WsEchoServer&) = delete;
    int port() const { return _port; }
    ws_instance* instance() const { return _instance; }
    // Waits (bounded) until every echo session of every listener has ended,
    // its connection's threads with it; false when some are left.
    static bool settled() {
        for (int i = 0; i < 200 && sessions() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sessions() == 0;
    }

private:
    WsEchoServer(const char* address, const std::string& cert = "", const std::string& key = "") {
        const bool tls = !cert.empty();
        _port = freePort();
        _instance = ws_server_instance_init(address, 0, static_cast<uint16_t>(_port), tls, 0, nullptr, nullptr,
                                            tls ? cert.c_str() : nullptr, tls ? key.c_str() : nullptr, 0);
        if (_instance == nullptr) return;
        ws_instance* instance = _instance;
        std::thread([instance] {
            for (;;) {
                const int handle = ws_accept(instance, nullptr, nullptr);
                if (handle < 0) continue;
                ++sessions();
                std::thread(echo, handle).detach();
            }
        }).detach();
    }
    static void echo(int handle) {
        std::vector<unsigned char> buffer(1 << 20);
        int n;
        while ((n = ws_recv(handle, buffer.data(), static_cast<int>(buffer.size()), 0)) > 0) {
            if (ws_send(handle, buffer.data(), n, 0) != n) break;
        }
        ws_close(handle);
        --sessions();
    }
    static std::atomic<int>& sessions() {
        static std::atomic<int> count{0};
        return count;
    }
    int _port = 0;
    ws_instance* _instance = nullptr;
};

}  // namespace
