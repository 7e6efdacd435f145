#pragma once
// Records what the transfer's classes log, from the main and the verbose
// logger, with the tag and the level slot (2 DEBUG, 3 INFO) of each line.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"

namespace transfertest {

struct LoggedLine {
    bool verbose;
    int slot;
    std::string tag;
    std::string text;
};

class TransferLogCapture : public ::testing::Test {
protected:
    void SetUp() override {
        _SEFOLogSetSystemLogSink(ignoreSystemLog);
        SEFOLogSetCallbackLogging(&kMain);
        SEFOLogSetVerboseCallbackLogging(&kVerbose);
        SEFOLogSetLevel(2);
        SEFOLogSetVerboseLevel(2);
        SEFOLogEnableVerbose();
        std::lock_guard<std::mutex> guard(mutex());
        lines().clear();
    }
    void TearDown() override {
        SEFOLogDisableVerbose();
        SEFOLogSetVerboseCallbackLogging(nullptr);
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(3);
        _SEFOLogSetSystemLogSink(nullptr);
    }

    static std::vector<LoggedLine> logged() {
        std::lock_guard<std::mutex> guard(mutex());
        return lines();
    }

public:
    // How many lines were logged so far, for recorders outside the fixture.
    static size_t loggedCount() {
        std::lock_guard<std::mutex> guard(mutex());
        return lines().size();
    }

protected:
    // The lines whose text contains the part.
    static std::vector<LoggedLine> containing(const std::string& part) {
        std::vector<LoggedLine> found;
        for (const auto& l : logged()) {
            if (l.text.find(part) != std::string::npos) found.push_back(l);
        }
        return found;
    }

    // The call logs exactly the one line, at DEBUG, under the tag, through
    // the verbose logger or the main one.
    void expectOneLine(const std::function<void()>& call, const std::string& text, bool verbose,
                       const std::string& tag) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        call();
        const auto lines = logged();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, text);
        EXPECT_EQ(lines[0].verbose, verbose);
        EXPECT_EQ(lines[0].slot, 2);
        EXPECT_EQ(lines[0].tag, tag);
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<LoggedLine>& lines() {
        static std::vector<LoggedLine> l;
        return l;
    }
    template <bool Verbose, int Slot>
    static void record(const char* tag, uint64_t, int32_t, const char* text, bool) {
        std::lock_guard<std::mutex> guard(mutex());
        lines().push_back({Verbose, Slot, tag ? tag : "", text ? text : ""});
    }
    static void ignoreSystemLog(int, const char*) {}
    static constexpr SEFOLogging kMain = {record<false, 0>, record<false, 1>, record<false, 2>,
                                          record<false, 3>, record<false, 4>, record<false, 5>,
                                          record<false, 6>, record<false, 7>, record<false, 8>};
    static constexpr SEFOLogging kVerbose = {record<true, 0>, record<true, 1>, record<true, 2>,
                                             record<true, 3>, record<true, 4>, record<true, 5>,
                                             record<true, 6>, record<true, 7>, record<true, 8>};
};

}  // namespace transfertest
