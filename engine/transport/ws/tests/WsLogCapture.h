#pragma once
// Collects what the WebSocket transport and the library log, which reaches
// the engine's log facade, at every level while the object lives.

#include <mutex>
#include <string>

#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"

namespace {

class WsLogCapture {
public:
    WsLogCapture() {
        {
            std::lock_guard<std::mutex> held(lock());
            text().clear();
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
        std::lock_guard<std::mutex> held(lock());
        text() += line != nullptr ? line : "";
        text() += '\n';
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
};

}  // namespace
