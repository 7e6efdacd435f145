/*
 * Collects log text in one process-wide list, guarded by a mutex, for tests that derive from the
 * fixture. SetUp installs the callbacks and empties the list; TearDown removes them and sets the
 * level to 3.
 */
#pragma once
// Records the log lines of the session tests at DEBUG and above.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"

namespace session_log_capture {

class SessionLogCapture : public ::testing::Test {
protected:
    void SetUp() override {
        _SEFOLogSetSystemLogSink(noSystemLog);
        SEFOLogSetCallbackLogging(&kRecording);
        SEFOLogSetLevel(2);
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }
    void TearDown() override {
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(3);
        _SEFOLogSetSystemLogSink(nullptr);
    }
    static std::vector<std::string> recorded() {
        std::lock_guard<std::mutex> lock(mutex());
        // Returns a copy made under the lock, so callers can search it while logging goes on.
        return lines();
    }
    static size_t countContaining(const std::string& part) {
        const auto all = recorded();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

private:
    // Function-local statics let the header define shared state, which the static callback reaches
    // without a fixture object.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void record(const char*, uint64_t, int32_t, const char* text, bool) {
        std::lock_guard<std::mutex> lock(mutex());
        // A null text is kept as an empty line, since a std::string cannot be built from null.
        lines().emplace_back(text ? text : "");
    }
    static void noSystemLog(int, const char*) {}
    static constexpr SEFOLogging kRecording = {record, record, record, record, record, record, record, record, record};
};

}  // namespace session_log_capture
