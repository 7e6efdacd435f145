#pragma once
// Collects what the WebSocket transport and the library log, which reaches
// the engine's log facade, at every level while the object lives.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"

namespace {

class WsLogCapture {
public:
    // Each line another thread than the creator's writes takes otherThreadsLag
    // (so that a connection's service thread lags behind its caller).
    explicit WsLogCapture(std::chrono::milliseconds otherThreadsLag = std::chrono::milliseconds(0)) {
        {
            std::lock_guard<std::mutex> held(lock());
            text().clear();
            creator() = std::this_thread::get_id();
            lag() = otherThreadsLag;
        }
        _SEFOLogSetSystemLogSink(noSystemLog);
        SEFOLogSetCallbackLogging(&kRecording);
        SEFOLogSetLevel(1);
    }
    ~WsLogCapture() {
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(3);
        _SEFOLogSetSystemLogSink(nullptr);
    }
    WsLogCapture(const WsLogCapture&) = delete;
    WsLogCapture& operator=(const WsLogCapture&) = delete;

    // Every line so far, each ending in a newline.
    std::string lines() const {
        std::lock_guard<std::mutex> held(lock());
        return text();
    }

private:
    static void record(const char*, uint64_t, int32_t, const char* line, bool) {
        std::chrono::milliseconds delay(0);
        {
            std::lock_guard<std::mutex> held(lock());
            text() += line != nullptr ? line : "";
            text() += '\n';
            if (std::this_thread::get_id() != creator()) delay = lag();
        }
        std::this_thread::sleep_for(delay);
    }
    static void noSystemLog(int, const char*) {}
    static constexpr SEFOLogging kRecording = {record, record, record, record, record, record, record, record, record};
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::string& text() {
        static std::string t;
        return t;
    }
    static std::thread::id& creator() {
        static std::thread::id id;
        return id;
    }
    static std::chrono::milliseconds& lag() {
        static std::chrono::milliseconds l(0);
        return l;
    }
};

}  // namespace
