#pragma once
// Collects what the WebSocket transport writes through the library's logger
// (every level) while the object lives.

#include <libwebsockets.h>

#include <mutex>
#include <string>

namespace {

class WsLogCapture {
public:
    WsLogCapture() {
        text().clear();
        lws_set_log_level(LLL_ERR | LLL_WARN | LLL_NOTICE | LLL_INFO | LLL_USER, emit);
    }
    ~WsLogCapture() { lws_set_log_level(LLL_ERR | LLL_WARN, nullptr); }
    WsLogCapture(const WsLogCapture&) = delete;
    WsLogCapture& operator=(const WsLogCapture&) = delete;

    std::string lines() const {
        std::lock_guard<std::mutex> held(lock());
        return text();
    }

private:
    static void emit(int /*level*/, const char* line) {
        std::lock_guard<std::mutex> held(lock());
        text() += line;
    }
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::string& text() {
        static std::string t;
        return t;
    }
};

}  // namespace
