#pragma once
// Records the log lines of the endpoint tests with their level slot (2
// DEBUG, 3 INFO, 4 WARN) and lets a test react to a line as it is written.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"

namespace endpoint_log_capture {

struct CapturedLine {
    int slot;
    std::string text;
    std::string tag;
};

class EndPointLogCapture : public ::testing::Test {
protected:
    void SetUp() override {
        _SEFOLogSetSystemLogSink(noSystemLog);
        SEFOLogSetCallbackLogging(&kRecording);
        SEFOLogSetLevel(2);
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        hook() = nullptr;
    }
    void TearDown() override {
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(3);
        _SEFOLogSetSystemLogSink(nullptr);
        std::lock_guard<std::mutex> lock(mutex());
        hook() = nullptr;
    }
    // Called with each line's text on the thread that logs it.
    static void onLine(std::function<void(const std::string&)> f) {
        std::lock_guard<std::mutex> lock(mutex());
        hook() = std::move(f);
    }
    static std::vector<CapturedLine> recorded() {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    static bool logged(const std::string& part, int slot = -1) {
        for (const auto& l : recorded()) {
            if ((slot < 0 || l.slot == slot) && l.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // Whether a line of that level slot and tag reads exactly text.
    static bool loggedAs(int slot, const std::string& tag, const std::string& text) {
        for (const auto& l : recorded()) {
            if (l.slot == slot && l.tag == tag && l.text == text) return true;
        }
        return false;
    }
    static std::string all() {
        std::string out;
        for (const auto& l : recorded()) out += std::to_string(l.slot) + " " + l.tag + " " + l.text + "\n";
        return out;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<CapturedLine>& lines() {
        static std::vector<CapturedLine> l;
        return l;
    }
    static std::function<void(const std::string&)>& hook() {
        static std::function<void(const std::string&)> h;
        return h;
    }
    template <int Slot>
    static void record(const char* tag, uint64_t, int32_t, const char* text, bool) {
        std::function<void(const std::string&)> h;
        {
            std::lock_guard<std::mutex> lock(mutex());
            lines().push_back({Slot, text ? text : "", tag ? tag : ""});
            h = hook();
        }
        if (h) h(text ? text : "");
    }
    static void noSystemLog(int, const char*) {}
    static constexpr SEFOLogging kRecording = {record<0>, record<1>, record<2>, record<3>, record<4>,
                                               record<5>, record<6>, record<7>, record<8>};
};

}  // namespace endpoint_log_capture
