/*
 * Checks the byte records that carry appenders, the two loggers and log handlers from one process
 * to another. Export is called twice, first to learn the size and then to fill the buffer; import
 * rebuilds the object from the bytes or refuses them. Several tests read or damage bytes at fixed
 * offsets, so they also pin down the layout. A record holds a descriptor number, not an open file,
 * so the tests also check who may close it and how a received descriptor is put in place.
 */
#include "sefo/_std/logstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "sefo/_std/logprivate.h"
#include "sefo/_std/tests/TestAppender.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

using zyrtest::inChildCapturingStdout;
using zyrtest::readFile;
using zyrtest::TempDir;

namespace {

using sefo_std_test::Appender;

// Exports in two steps: without a buffer the call returns 1 and stores the size needed, then it
// returns 0 once the buffer is large enough. The checks are EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::vector<unsigned char> exportAppender(SEFOFileAppender* a) {
    size_t n = 0;
    EXPECT_EQ(SEFOFileAppenderExportViaIPC(a, nullptr, &n), 1);
    std::vector<unsigned char> buf(n);
    EXPECT_EQ(SEFOFileAppenderExportViaIPC(a, buf.data(), &n), 0);
    EXPECT_EQ(n, buf.size());
    return buf;
}

// Stands for a table owned by the calling program. Its address means nothing in another process,
// so a logger that uses it cannot be exported.
const SEFOLogging kCallerTable = {};

}  // namespace

TEST(AppenderRecord, RoundTripAndLayout) {
    // A path of seven characters gives a record of 102 bytes (lazy: the
    // file is never opened).
    Appender a(SEFOFileAppenderNew("app.log", false, true, true, true));
    ASSERT_TRUE(a);
    SEFOFileAppenderSetRollingInFileSize(a.get(), 4096, 3);
    const auto buf = exportAppender(a.get());
    ASSERT_EQ(buf.size(), 102u);
    int32_t fd;
    // The fields are packed without alignment, hence the copies with memcpy: descriptor at 0, path
    // length at 4, path at 6.
    std::memcpy(&fd, buf.data(), 4);
    EXPECT_EQ(fd, a->fd);
    uint16_t len;
    std::memcpy(&len, buf.data() + 4, 2);
    EXPECT_EQ(len, 7);
    // Compares 8 bytes for 7 characters, so the closing zero is checked as well.
    EXPECT_EQ(std::memcmp(buf.data() + 6, "app.log", 8), 0);
    int64_t size;
    // Later fields move with the path: 4 bytes of descriptor, 2 of length and 1 closing zero make
    // 7, plus the 7 characters gives offset 14.
    std::memcpy(&size, buf.data() + 7 + 7, 8);
    EXPECT_EQ(size, 4096);
    EXPECT_EQ(buf[7 + 91], 0);  // not opened
    // Offset 101, the last byte of the record.
    EXPECT_EQ(buf[7 + 94], 1);  // shared

    const int64_t registered = _FA_REG.count;
    SEFOFileAppender* raw = nullptr;
    ASSERT_EQ(SEFOFileAppenderImportViaIPC(buf.data(), buf.size(), &raw), 0);
    Appender imported(raw);
    EXPECT_EQ(_FA_REG.count, registered);  // not registered
    EXPECT_STREQ(imported->path, "app.log");
    EXPECT_EQ(imported->fd, a->fd);
    EXPECT_EQ(imported->rollingFileSize, 4096);
    EXPECT_EQ(imported->backups, 3);
    EXPECT_EQ(imported->rollingKind, 1);
    // The record has the rolling kind, not a function address; import picks this process's own
    // function for kind 1.
    EXPECT_EQ(imported->rolling, &_rolling_in_file_size);
    EXPECT_TRUE(imported->shared);
    // The zone name is a pointer in the sender's memory, so it has to be null after import.
    EXPECT_EQ(imported->periodStart.tm_zone, nullptr);

    // One byte too few gives the same answer as no buffer at all: result 1 and the size needed.
    size_t n = 101;
    EXPECT_EQ(SEFOFileAppenderExportViaIPC(a.get(), std::vector<unsigned char>(101).data(), &n), 1);
    EXPECT_EQ(n, 102u);
    EXPECT_EQ(SEFOFileAppenderExportViaIPC(nullptr, nullptr, &n), -1);
}

TEST(AppenderRecord, MalformedRecordsAreRefused) {
    TempDir dir;
    Appender a(SEFOFileAppenderNew(dir.file("x.log").c_str(), false, true, true, false));
    SEFOFileAppenderSetRollingInDatePattern(a.get(), "yyyy-MM-dd");  // no file yet: none
    auto buf = exportAppender(a.get());
    SEFOFileAppender* out = nullptr;
    // Every cut of the record fails.
    for (size_t cut = 0; cut < buf.size(); ++cut) {
        EXPECT_EQ(SEFOFileAppenderImportViaIPC(buf.data(), cut, &out), -1) << cut;
    }
    // A path that does not end where its length says.
    auto noZero = buf;
    // The path starts at 6, so 6 plus its length is the position of the closing zero.
    noZero[6 + std::strlen(a->path)] = 'x';
    EXPECT_EQ(SEFOFileAppenderImportViaIPC(noZero.data(), noZero.size(), &out), -1);
    auto earlyZero = buf;
    // Offset 8 is the third character of the path; a zero there ends the string before the stated
    // length.
    earlyZero[8] = '\0';
    EXPECT_EQ(SEFOFileAppenderImportViaIPC(earlyZero.data(), earlyZero.size(), &out), -1);
    // A length past the buffer.
    auto longer = buf;
    // Both length bytes become 0xff, so the record claims a path of 65,535 characters.
    longer[4] = 0xff;
    longer[5] = 0xff;
    EXPECT_EQ(SEFOFileAppenderImportViaIPC(longer.data(), longer.size(), &out), -1);
    EXPECT_EQ(SEFOFileAppenderImportViaIPC(nullptr, buf.size(), &out), -1);
    EXPECT_EQ(SEFOFileAppenderImportViaIPC(buf.data(), buf.size(), nullptr), -1);

    // Date rolling (kind 2) is not carried over as a rolling function.
    auto dated = buf;
    const int32_t kind = 2;
    // The kind is the 4 bytes right before the opened flag: for a path of 7 characters they are at
    // 94 to 97 and the flag is at 98.
    std::memcpy(dated.data() + std::strlen(a->path) + 87, &kind, 4);
    ASSERT_EQ(SEFOFileAppenderImportViaIPC(dated.data(), dated.size(), &out), 0);
    EXPECT_EQ(out->rolling, nullptr);
    EXPECT_EQ(out->rollingKind, 2);
    Appender{out};
}

TEST(LoggersRecord, SizingAndRoundTripIntoAnotherProcess) {
    TempDir dir;
    const std::string path = dir.file("app.log");
    const std::string printed = inChildCapturingStdout([&] {
        // With no file appender the record is just the 9-byte header, so 8 is one byte short.
        size_t n = 8;
        std::vector<unsigned char> small(8);
        EXPECT_EQ(SEFOLogExportViaIPC(small.data(), &n), 1);
        EXPECT_EQ(n, 9u);

        ASSERT_NE(SEFOLogSetFileAppender(path.c_str(), nullptr, false, true, false), 0);
        SEFOLogSetLevel(5);
        SEFOLogSetVerboseLevel(1);
        SEFOLogDisableVerbose();
        n = 8;
        EXPECT_EQ(SEFOLogExportViaIPC(small.data(), &n), 1);
        // The header is followed by the appender record, which is 95 bytes plus the path.
        EXPECT_EQ(n, 9 + path.size() + 95);
        std::vector<unsigned char> record(n);
        ASSERT_EQ(SEFOLogExportViaIPC(record.data(), &n), 0);
        // Bit 0x80 says the logger is on and the low bits name its table, 2 being the file
        // writers. The verbose byte below is 0x02: switched off, but the table is remembered. Byte
        // 4 says that an appender record follows.
        EXPECT_EQ(record[0], 0x82);
        EXPECT_EQ(record[1], 5);
        EXPECT_EQ(record[2], 0x02);
        EXPECT_EQ(record[3], 1);
        EXPECT_EQ(record[4], 0x80);

        // Rebuild in a process with a different set-up.
        const int fd = _FA.appender->fd;
        ::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The pointer is dropped without a release, which would close the descriptor that the
            // import below is to use.
            _FA.appender = nullptr;  // as in a fresh process; the descriptor is inherited
            _FA.useCount = 0;
            SEFOLogSetFileAppender(nullptr, nullptr, false, true, false);
            SEFOLogSetLevel(3);
            SEFOLogEnableVerbose();
            const int64_t registered = _FA_REG.count;
            // The checks are gathered in one flag, since the exit status is all that the parent
            // gets to see of this process.
            bool ok = SEFOLogImportViaIPC(record.data(), record.size()) == 0;
            ok = ok && SEFOLogGetLevel() == 5 && _VLOGGER.threshold.load() == 1 && !SEFOLogVerboseEnabled();
            ok = ok && _LOGGER.active.load() == &_FA_LOGGING && _VLOGGER.configured.load() == &_FA_VLOGGING;
            ok = ok && _FA.appender != nullptr && _FA.appender->fd == fd && _FA.appender->rolling == nullptr;
            // The count is 2 because both loggers refer to the file, even though verbose is
            // switched off. An imported appender does not enter the registry.
            ok = ok && _FA.appender->rollingKind == 0 && _FA.useCount == 2 && _FA_REG.count == registered;
            _SEFOLogErr("t", 0, 1, "from the child");
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_NE(readFile(path).find(": from the child\n"), std::string::npos);
    });
    EXPECT_EQ(printed, "");
}

TEST(LoggersRecord, ImportStopsAtTheFirstError) {
    const std::string printed = inChildCapturingStdout([] {
        // Main logger off with threshold 6, verbose off with threshold 2, no appender, then the
        // use count 2 in four bytes.
        const unsigned char header[9] = {0x01, 6, 0x01, 2, 0x00, 2, 0, 0, 0};
        EXPECT_EQ(SEFOLogImportViaIPC(header, 1), -1);
        EXPECT_EQ(SEFOLogImportViaIPC(header, 3), -1);
        // The main logger was already set before the stop.
        EXPECT_EQ(SEFOLogGetLevel(), 6);
        EXPECT_EQ(_LOGGER.active.load(), nullptr);  // 0x80 clear: off
        // Three bytes end inside the verbose pair, so its threshold of 2 was not applied and the
        // old value stays.
        EXPECT_EQ(_VLOGGER.threshold.load(), 3);
        // The on bit is set but the low bits name no table. In badVerbose the table is missing
        // too, and that is refused although the logger is off.
        const unsigned char badMain[9] = {0x80, 3, 0x01, 3, 0, 0, 0, 0, 0};
        EXPECT_EQ(SEFOLogImportViaIPC(badMain, 9), -1);
        const unsigned char badVerbose[9] = {0x81, 3, 0x00, 3, 0, 0, 0, 0, 0};
        EXPECT_EQ(SEFOLogImportViaIPC(badVerbose, 9), -1);
        EXPECT_EQ(SEFOLogImportViaIPC(header, 8), -1);
        // The header is complete and announces an appender, but the 3 bytes after it are too few
        // for one.
        const unsigned char badAppender[12] = {0x81, 3, 0x81, 3, 0x80, 2, 0, 0, 0, 1, 2, 3};
        EXPECT_EQ(SEFOLogImportViaIPC(badAppender, sizeof badAppender), -1);
        EXPECT_EQ(SEFOLogImportViaIPC(header, 9), 0);
        EXPECT_EQ(_FA.appender, nullptr);
        // The use count is taken from the record as it stands, even without an appender.
        EXPECT_EQ(_FA.useCount, 2);
    });
    EXPECT_EQ(printed,
              "SEFOLogImportViaIPC : ERROR01\n"
              "SEFOLogImportViaIPC : ERROR03\n"
              "SEFOLogImportViaIPC : ERROR02\n"
              "SEFOLogImportViaIPC : ERROR04\n"
              "SEFOLogImportViaIPC : ERROR05\n"
              "SEFOLogImportViaIPC : ERROR06\n");
}

TEST(LoggersRecord, CallerTablesCannotTravel) {
    const std::string printed = inChildCapturingStdout([] {
        std::vector<unsigned char> buf(64);
        size_t n = buf.size();
        SEFOLogSetCallbackLogging(&kCallerTable);
        EXPECT_EQ(SEFOLogExportViaIPC(buf.data(), &n), -1);
        // Takes the caller's table off the main logger, so that the next failure can come only
        // from the verbose one.
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetVerboseCallbackLogging(&kCallerTable);
        n = buf.size();
        EXPECT_EQ(SEFOLogExportViaIPC(buf.data(), &n), -1);
    });
    EXPECT_EQ(printed, "SEFOLogExportViaIPC : ERROR02\nSEFOLogExportViaIPC : ERROR03\n");
}

TEST(HandlerRecord, RoundTripWithDescriptors) {
    TempDir dir;
    const std::string path = dir.file("h.log");
    SEFOLogHandler* h = SEFOLogHandlerCreate(path.c_str(), nullptr, false, true, false);
    ASSERT_NE(h, nullptr);
    size_t n = 0;
    EXPECT_EQ(SEFOLogHandlerExportViaIPC(h, nullptr, &n), 1);
    // One flag byte, then the appender record: 95 bytes plus the path, preceded by its 2-byte
    // length.
    EXPECT_EQ(n, 1 + 2 + path.size() + 95);
    std::vector<unsigned char> buf(n);
    ASSERT_EQ(SEFOLogHandlerExportViaIPC(h, buf.data(), &n), 0);
    // 0x40 marks a first appender. A second one would add 0x20, and standard output is marked by
    // 0x80.
    EXPECT_EQ(buf[0], 0x40);
    int first = -2;
    int second = -2;
    ASSERT_EQ(SEFOLogHandlerExportViaIPCGetFileDescriptors(h, &first, &second), 0);
    EXPECT_EQ(first, h->first->fd);
    EXPECT_EQ(second, -1);

    SEFOLogHandler* imported = nullptr;
    ASSERT_EQ(SEFOLogHandlerImportViaIPC(buf.data(), buf.size(), &imported), 0);
    ASSERT_NE(imported->first, nullptr);
    EXPECT_EQ(imported->second, nullptr);
    // The copy plays the part of a descriptor received from the sender. Each handler then has its
    // own number, so both can be released without closing one twice.
    const int received = ::dup(first);
    // The descriptors must fit the appenders: a missing one for the first is refused, and so is 7
    // for a second that does not exist. Neither refusal uses up the received descriptor.
    EXPECT_EQ(SEFOLogHandlerImportViaIPCSetFileDsecriptors(imported, -1, -1), -1);
    EXPECT_EQ(SEFOLogHandlerImportViaIPCSetFileDsecriptors(imported, received, 7), -1);
    EXPECT_EQ(SEFOLogHandlerImportViaIPCSetFileDsecriptors(imported, received, -1), 0);
    _SEFOSLog(imported, "t", 0, 1, "through the copy");
    EXPECT_EQ(readFile(path), "through the copy\n");
    SEFOLogHandlerRelease(imported);
    SEFOLogHandlerRelease(h);

    // Every cut of the record fails cleanly.
    for (size_t cut = 0; cut < buf.size(); ++cut) {
        SEFOLogHandler* out = nullptr;
        EXPECT_EQ(SEFOLogHandlerImportViaIPC(buf.data(), cut, &out), -1) << cut;
    }
}

// A record whose second appender is broken: the first, already rebuilt,
// carries a descriptor number of the sender that must not be closed here.
TEST(HandlerRecord, FailedImportClosesNoDescriptorOfOurs) {
    TempDir dir;
    SEFOLogHandler* h = SEFOLogHandlerCreate(dir.file("h.log").c_str(), nullptr, false, true, false);
    ASSERT_NE(h, nullptr);
    int ours[2];
    ASSERT_EQ(::pipe(ours), 0);
    const int savedFd = h->first->fd;
    // The record is made to carry a number that is open in this process, so a wrong close can be
    // noticed afterwards.
    h->first->fd = ours[1];
    size_t n = 0;
    SEFOLogHandlerExportViaIPC(h, nullptr, &n);
    std::vector<unsigned char> buf(n);
    ASSERT_EQ(SEFOLogHandlerExportViaIPC(h, buf.data(), &n), 0);
    // Put back before the release, so that the handler closes its own file and not the pipe.
    h->first->fd = savedFd;
    SEFOLogHandlerRelease(h);

    buf[0] |= 0x20;  // claims a second appender
    // The length prefix says 10, but just 3 bytes follow it.
    const unsigned char broken[] = {10, 0, 1, 2, 3};
    buf.insert(buf.end(), broken, broken + sizeof broken);
    SEFOLogHandler* out = nullptr;
    EXPECT_EQ(SEFOLogHandlerImportViaIPC(buf.data(), buf.size(), &out), -1);
    // F_GETFD returns -1 for a closed descriptor, so any other result shows that the failed import
    // left the pipe open.
    EXPECT_NE(::fcntl(ours[1], F_GETFD), -1);
    ::close(ours[0]);
    ::close(ours[1]);
}

TEST(HandlerRecord, StandardOutputHandlerAndMissingArguments) {
    const std::string printed = inChildCapturingStdout([] {
        SEFOLogHandler* h = SEFOLogHandlerCreate(nullptr, nullptr, false, true, false);
        unsigned char buf[4];
        size_t n = sizeof buf;
        ASSERT_EQ(SEFOLogHandlerExportViaIPC(h, buf, &n), 0);
        // A standard output handler has no appender to describe, so the flag byte is the whole
        // record.
        EXPECT_EQ(n, 1u);
        EXPECT_EQ(buf[0], 0x80);
        SEFOLogHandler* imported = nullptr;
        ASSERT_EQ(SEFOLogHandlerImportViaIPC(buf, n, &imported), 0);
        EXPECT_EQ(imported->toStdout, 1);
        // With no appender to fill, two missing descriptors are the matching arguments and are
        // accepted.
        EXPECT_EQ(SEFOLogHandlerImportViaIPCSetFileDsecriptors(imported, -1, -1), 0);
        SEFOLogHandlerRelease(imported);
        SEFOLogHandlerRelease(h);
        EXPECT_EQ(SEFOLogHandlerExportViaIPC(nullptr, buf, &n), -1);
        int a;
        EXPECT_EQ(SEFOLogHandlerExportViaIPCGetFileDescriptors(nullptr, &a, &a), -1);
    });
    EXPECT_EQ(printed, "SEFOLogHandlerExportViaIPC : ERROR01\nSEFOLogHandlerExportViaIPC : ERROR01\n");
}
