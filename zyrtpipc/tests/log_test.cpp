#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "zyrtpipc/filter.h"
#include "zyrtpipc/log.h"

namespace {

std::mutex gMutex;
std::vector<std::string> gLines;

void keep(const char* tag, int, const char* text) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLines.push_back(std::string(tag) + " " + text);
    errno = 12345;  // a callback that changes errno
}

const ZYRTPIPC_LOGGING kKeep = {keep, keep, keep, keep, keep, keep, keep, keep};

struct IpcLog : ::testing::Test {
    void SetUp() override {
        gLines.clear();
        ZYRTPIPC_SetCallbackLogging(&kKeep);
        ZYRTPIPC_EnableLogging();
    }
    void TearDown() override {
        ZYRTPIPC_SetCallbackLogging(nullptr);
        ZYRTPIPC_EnableLogging();
    }
};

TEST_F(IpcLog, HandsFailuresToTheInstalledTableAndKeepsErrno) {
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_GetCounterPID(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0], "zyrtpipc/_posix/io SetLastError 22");
}

TEST_F(IpcLog, DisabledLoggingCallsNothing) {
    ZYRTPIPC_DisableLogging();
    EXPECT_EQ(ZYRTPIPC_GetCounterPID(nullptr), -1);
    EXPECT_TRUE(gLines.empty());
    ZYRTPIPC_EnableLogging();
    EXPECT_EQ(ZYRTPIPC_GetCounterPID(nullptr), -1);
    EXPECT_EQ(gLines.size(), 1u);
}

TEST_F(IpcLog, CutsALongLineAt1024Characters) {
    const std::string text(2000, 'z');
    ZYRTPIPC_Log_err__("t", 1, "%s", text.c_str());
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0].size(), 2 + 1024u);
}

TEST(IpcStdLog, PrintsFromTheStandardLevelUp) {
    ZYRTPIPC_SetCallbackLogging(nullptr);
    ZYRTPIPC_SetLoggingLevel(5);
    ZYRTPIPC_SetLoggingLevel(9);  // ignored
    ZYRTPIPC_SetLoggingLevel(-1);
    ::testing::internal::CaptureStdout();
    ZYRTPIPC_Log_warn__("tag", 7, "warned");
    ZYRTPIPC_Log_err__("tag", 8, "erred");
    ZYRTPIPC_Log__("tag", 9, "plain");
    const std::string out = ::testing::internal::GetCapturedStdout();
    ZYRTPIPC_SetLoggingLevel(2);
    EXPECT_EQ(out.find("warned"), std::string::npos);
    EXPECT_NE(out.find("tag:L8:"), std::string::npos);
    EXPECT_NE(out.find(" ERR   erred\n"), std::string::npos);
    EXPECT_NE(out.find(" plain\n"), std::string::npos);
}

}  // namespace
