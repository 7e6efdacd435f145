// Local copies run end to end, both halves over the in-process loop-back
// (the rsync-judged table of option sets is ZyrnRsyncOracleRows_slow_test.cpp).
#include "engine/transfer/node/ZyrnInPointTransfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "engine/transfer/node/tests/LocalCopyRig.h"
#include "engine/transfer/node/tests/RsyncOracleRig.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "engine/transport/tests/TextLines.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "testsupport/ProcessCpu.h"
#include "testsupport/RunCommand.h"
#include "testsupport/StagedAllocationFailure.h"
#include "testsupport/TempDir.h"

namespace zyrn_in_point_transfer_test {

using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::node::ZyrnInPointTransfer;
using _zyr::node::ZyrnPoint;
using _zyr::node::ZyrnTransferFactory;
using _zyr::node::ZyrnTransferHandlers;
using _zyr::node::ZyrnTransferListeners;
using zyrnodetest::localCopy;
using zyrnodetest::runCopy;

TEST(ZyrnInPointTransfer, OneFileIsCopiedUnderTheDestinationName) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string content(200000, 'z');
    dir.write("one", content);
    EXPECT_EQ(runCopy(localCopy(dir.file("one"), dir.file("copy"))), 0);
    EXPECT_EQ(zyrtest::readFile(dir.file("copy")), content);
}

TEST(ZyrnInPointTransfer, AFailedNegotiationReachesTheCallerAndAsksNoSequence) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    dir.write("one", "x");
    ZyrnInitiatorTransferProperties properties = localCopy(dir.file("one"), dir.file("copy"));
    properties.addCryptMethod("NO-SUCH-CIPHER");
    std::unique_ptr<ZyrnTransferListeners> listeners;
    std::unique_ptr<ZyrnTransferHandlers> handlers;
    EXPECT_THROW(ZyrnTransferFactory::build(properties, listeners, handlers), _zyr::node::ZyrnException);
}

// The accepting half refuses a destination named with a separator that is
// no folder (0xA00A) and closes the loop-back; the requesting half, which
// may meet the closed loop-back before it reads the refusal, ends for that
// reason. It told the closed loop-back instead, an internal error (0xFFFE):
// about one of a hundred such copies here, one of ten run as a server's copy.
TEST(ZyrnInPointTransfer, TheAcceptingHalfsRefusalIsTheCopysReasonEveryTime) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    dir.write("one", "x");
    std::map<int, int> reasons;
    for (int round = 0; round < 500; ++round) {
        std::unique_ptr<ZyrnTransferListeners> listeners;
        std::unique_ptr<ZyrnTransferHandlers> handlers;
        int reason = 0;
        try {
            ZyrnTransferFactory::build(localCopy(dir.file("one"), dir.file("missing") + "/"), listeners, handlers);
        } catch (const sefo::_rt::SefoException& e) {
            for (const sefo::_rt::SefoException* at = &e; reason == 0 && at != nullptr;
                 at = at->hasCause() ? &at->getCause() : nullptr) {
                if (const auto* protocol = dynamic_cast<const _zyr::proto::ZyrpException*>(at))
                    reason = protocol->getReason();
            }
        }
        ++reasons[reason];
    }
    EXPECT_EQ(reasons, (std::map<int, int>{{0xA00A, 500}}));
}

// A copy deleting late keeps its list of what to delete in a folder of the
// test's own: the engine keeps the list in its user's folder, which in the
// tests was the real home's ".zyr" (a file made there and removed for each
// such copy).
TEST(ZyrnInPointTransfer, ADelayedDeletionListStaysOutOfTheRealHome) {
    zyrsesstest::BothSidesSystemScope system;
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const std::string home = user->pw_dir;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, home.c_str(), IN_CREATE), 0);
    // The folder may not be there yet; its making is watched above.
    ::inotify_add_watch(watch, (home + "/.zyr").c_str(), IN_CREATE);
    zyrtest::TempDir dir;
    ASSERT_EQ(zyrtest::runCommand(
                  {"sh", "-c", "cd \"$1\" && mkdir src dst && echo a > src/a && echo x > dst/extra", "sh", dir.path()})
                  .status,
              0);
    ZyrnInitiatorTransferProperties p = localCopy(dir.file("src/"), dir.file("dst"));
    zyrnodetest::mirroring(p);
    p.setSyncExDeleteDelay(true);
    EXPECT_EQ(runCopy(p), 0);
    EXPECT_NE(::access(dir.file("dst/extra").c_str(), F_OK), 0) << "the late deletion did not run";
    EXPECT_EQ(::access(dir.file("dst/a").c_str(), F_OK), 0);
    std::vector<std::string> made;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof(events))) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0) made.emplace_back(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    const std::string list = ".sync.delayed_delete." + std::to_string(::getpid()) + ".";
    for (const std::string& name : made) {
        EXPECT_NE(name.rfind(list, 0), 0u) << name << " was made in the real home, " << home;
        EXPECT_NE(name, ".zyr") << "made in the real home, " << home;
    }
}

// An up-to-date mirror, as rsync -a runs it, leaves the destination's
// folders as they are: their times were written again as the walk entered
// each folder and as it left it, two changes of its inode a folder a run,
// where rsync makes none. Folders whose times differ still get the source's.
TEST(ZyrnInPointTransfer, AnUpToDateMirrorLeavesItsFoldersTimesUntouched) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && mkdir -p src/a/b src/c && echo x > src/a/b/f && echo y > src/top && "
                                   "touch -d 2020-01-01 src/a/b/f src/top src/a/b src/a src/c src",
                                   "sh", dir.path()})
                  .status,
              0);
    ZyrnInitiatorTransferProperties p = localCopy(dir.file("src/"), dir.file("dst"));
    zyrnodetest::rsyncLike(p);
    p.setPreservePermission(true);
    p.setPreservePermissionMode(true);
    p.setPreserveModified(true);
    p.setPreservePermissionTimestampsOnDirectoryExit(true);
    ASSERT_EQ(runCopy(p), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("dst/c").c_str(), nullptr, 0), 0);  // now: no longer the source's
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    std::map<int, std::string> watched;
    for (const char* folder : {"dst", "dst/a", "dst/a/b", "dst/c"})
        watched[::inotify_add_watch(watch, dir.file(folder).c_str(), IN_ATTRIB | IN_MODIFY)] = folder;
    EXPECT_EQ(runCopy(p), 0);
    std::map<std::string, int> changes;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof(events))) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len == 0) ++changes[watched[event->wd]];
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_EQ(changes, (std::map<std::string, int>{{"dst/c", 1}}));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("dst/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1577836800);
}

// Many small files travel in large bundles of chunks, whose sending side
// learns what was sent while the receiving side takes the same messages in;
// every file arrives whole.
TEST(ZyrnInPointTransfer, ATreeOfManyFilesArrivesWhole) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string source = dir.file("many");
    ::mkdir(source.c_str(), 0755);
    constexpr int FILES = 10000;
    for (int i = 0; i < FILES; ++i) {
        const std::string sub = source + "/d" + std::to_string(i / 100);
        ::mkdir(sub.c_str(), 0755);
        std::ofstream(sub + "/f" + std::to_string(i)) << std::string(1024, static_cast<char>('a' + i % 26));
    }
    ZyrnInitiatorTransferProperties properties = localCopy(source + "/", dir.file("dest"));
    properties.setCopyInRecursive(true);
    EXPECT_EQ(runCopy(properties), 0);
    EXPECT_EQ(zyrnodetest::contents(dir.file("dest")), zyrnodetest::contents(source));
}

// A copy told to skip what fails copies the sources that are there, and
// still does not end with 0 when one is missing.
TEST(ZyrnInPointTransfer, ASkippedSourceStillEndsTheCopyWithItsReason) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    ::mkdir(dir.file("dest").c_str(), 0755);
    dir.write("there", "bytes");
    ZyrnInitiatorTransferProperties properties = localCopy(dir.file("there"), dir.file("dest") + "/");
    properties.addSource(dir.file("missing"));
    properties.setFailActionMode(_zyr::driver::transfer::ZyrdtFailActionMode::SKIP);
    EXPECT_NE(runCopy(properties), 0);
    EXPECT_EQ(zyrtest::readFile(dir.file("dest/there")), "bytes");
}

// A copy aborted while it runs and then let go without a shutdown, as a
// server-side copy whose operation fails lets its copy go: its sessions'
// threads, which call into both halves, end before the halves go (under
// the sanitizers a half freed under a running session is a use after free,
// without them a "pure virtual method called" now and then).
TEST(ZyrnInPointTransfer, ACopyLetGoOnItsErrorPathEndsItsSessionsFirst) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string source = dir.file("many");
    ::mkdir(source.c_str(), 0755);
    for (int i = 0; i < 400; ++i) dir.write("many/f" + std::to_string(i), std::string(4096, 'a'));
    for (int round = 0; round < 8; ++round) {
        ZyrnInitiatorTransferProperties properties = localCopy(source + "/", dir.file("dest" + std::to_string(round)));
        properties.setCopyInRecursive(true);
        std::unique_ptr<ZyrnTransferListeners> listeners;
        std::unique_ptr<ZyrnTransferHandlers> handlers;
        std::unique_ptr<ZyrnPoint> copy = ZyrnTransferFactory::build(properties, listeners, handlers);
        copy->start();
        // Aborted at once, or once files arrive, as a failing file aborts it.
        const std::string dest = dir.file("dest" + std::to_string(round));
        for (int looks = 0; round % 2 == 1 && looks < 10000000 && copy->isWorking(); ++looks) {
            struct stat st {};
            if (::stat((dest + "/f1").c_str(), &st) == 0) break;
            std::this_thread::yield();
        }
        copy->abort(0xA001);
        copy.reset();
    }
}

// An abort that comes right after the start, before either side has said a
// word about the copy, still ends it: both halves stop, the copy is shut
// down as any other and ends with the reason. The guard only keeps a lost
// abort from hanging the test.
TEST(ZyrnInPointTransfer, AnAbortRightAfterTheStartEndsTheCopy) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string source = dir.file("many");
    ::mkdir(source.c_str(), 0755);
    for (int i = 0; i < 100; ++i) dir.write("many/f" + std::to_string(i), std::string(4096, 'a'));
    for (int round = 0; round < 20; ++round) {
        ZyrnInitiatorTransferProperties properties = localCopy(source + "/", dir.file("dest" + std::to_string(round)));
        properties.setCopyInRecursive(true);
        std::unique_ptr<ZyrnTransferListeners> listeners;
        std::unique_ptr<ZyrnTransferHandlers> handlers;
        std::unique_ptr<ZyrnPoint> copy = ZyrnTransferFactory::build(properties, listeners, handlers);
        copy->start();
        copy->abort(0xA001);
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (copy->isWorking() && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(copy->isWorking()) << "round " << round << ": the abort was lost";
        copy->shutdown();
        EXPECT_NE(copy->getExitCode(), 0) << "round " << round;
    }
}

// Run by the next test under strace: a copy of the tree in
// $ZYR_LOCAL_COPY_TRACE_DIR/tree with the digest $ZYR_LOCAL_COPY_DIGEST (with
// permissions kept where $ZYR_LOCAL_COPY_PERMS is set, the files locked
// where $ZYR_LOCAL_COPY_LOCKS is), which must arrive whole.
TEST(ZyrnInPointTransfer, DISABLED_CopyUnderTrace) {
    const char* directory = std::getenv("ZYR_LOCAL_COPY_TRACE_DIR");
    const char* digest = std::getenv("ZYR_LOCAL_COPY_DIGEST");
    ASSERT_NE(directory, nullptr);
    ASSERT_NE(digest, nullptr);
    zyrsesstest::BothSidesSystemScope system;
    const std::string source = std::string(directory) + "/tree";
    // Named without a closing "/", the source folder goes into the copy
    // folder as its namesake rather than becoming it.
    const bool named = std::getenv("ZYR_LOCAL_COPY_NAMED") != nullptr;
    ZyrnInitiatorTransferProperties properties =
        localCopy(named ? source : source + "/", std::string(directory) + "/copy", digest);
    properties.setCopyInRecursive(true);
    // As the tools API names it.
    if (named) properties.setUseProperCopyAndSync(true);
    if (std::getenv("ZYR_LOCAL_COPY_PERMS") != nullptr) properties.setPreservePermission(true);
    if (std::getenv("ZYR_LOCAL_COPY_LOCKS") != nullptr) properties.setUseFileLock(true);
    if (std::getenv("ZYR_LOCAL_COPY_SYNC") != nullptr)
        properties.setCopyMode(_zyr::driver::transfer::ZyrdtCopyMode::SYNC);
    properties.setVerifyPayload(std::string(digest) != "NONE");
    ASSERT_EQ(runCopy(properties), 0);
    ASSERT_EQ(zyrnodetest::contents(std::string(directory) + (named ? "/copy/tree" : "/copy")),
              zyrnodetest::contents(source));
}

// The system calls named by strace's -e expression of the copy of
// directory/tree with the digest (DISABLED_CopyUnderTrace in a child process
// under strace), one line a call, without those of the programs the copy's
// check runs; skipped where ptrace is not allowed.
struct TracedCopy {
    bool skipped = false;
    std::string lines;
    std::string unjoined;  // as strace wrote them, a call another thread's cut on two lines
};

std::string withoutOtherPrograms(const std::string& lines, const std::string& self) {
    std::set<std::string> others;
    for (const std::string& line : zyrttest::lines(lines)) {
        if (line.find(" execve(\"") != std::string::npos && line.find("execve(\"" + self + "\"") == std::string::npos)
            others.insert(line.substr(0, line.find(' ')));
    }
    std::string kept;
    for (const std::string& line : zyrttest::lines(lines)) {
        if (others.count(line.substr(0, line.find(' '))) == 0) kept += line + "\n";
    }
    return kept;
}

// strace writes a call that another thread's call interrupts on two lines,
// "<pid> name(args <unfinished ...>" and later "<pid> <... name resumed>)
// = result": each such pair is joined back into the one line of its call,
// placed where the call began, or where its result was printed for the
// calls atResult names.
std::string withCallsJoined(const std::string& lines,
                            const std::function<bool(const std::string& name)>& atResult = nullptr) {
    const std::string unfinished = " <unfinished ...>";
    std::vector<std::string> kept;
    struct Pending {
        size_t at;  // its place in kept; npos while it waits for its result
        std::string line;
    };
    std::map<std::string, Pending> pending;  // pid -> its unfinished call
    for (const std::string& line : zyrttest::lines(lines)) {
        const std::string pid = line.substr(0, line.find(' '));
        const size_t call = line.find_first_not_of(' ', pid.size());
        const size_t resumed = line.find(" resumed>");
        const auto open = pending.find(pid);
        if (call != std::string::npos && line.compare(call, 5, "<... ") == 0 && resumed != std::string::npos &&
            open != pending.end()) {
            std::string unfinishedCall = open->second.line;
            // The resumed line pads its ")" to a column before " = result".
            std::string rest = line.substr(resumed + 9);
            const size_t result = rest.find(" = ");
            if (result != std::string::npos)
                rest = rest.substr(0, rest.find_last_not_of(' ', result) + 1) + rest.substr(result);
            unfinishedCall.replace(unfinishedCall.size() - unfinished.size(), unfinished.size(), rest);
            if (open->second.at == std::string::npos)
                kept.push_back(unfinishedCall);
            else
                kept[open->second.at] = unfinishedCall;
            pending.erase(open);
            continue;
        }
        if (call != std::string::npos && line.size() > unfinished.size() &&
            line.compare(line.size() - unfinished.size(), unfinished.size(), unfinished) == 0) {
            const bool later = atResult && atResult(line.substr(call, line.find('(', call) - call));
            pending[pid] = {later ? std::string::npos : kept.size(), line};
            if (later) continue;
        }
        kept.push_back(line);
    }
    // A call whose thread ended inside it keeps its unfinished line.
    for (const auto& left : pending) {
        if (left.second.at == std::string::npos) kept.push_back(left.second.line);
    }
    std::string joined;
    for (const std::string& line : kept) joined += line + "\n";
    return joined;
}

TracedCopy traceCopy(const zyrtest::TempDir& dir, const char* digest, const char* calls, bool perms = false,
                     bool sync = false, bool named = false) {
    TracedCopy traced;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    EXPECT_GT(n, 0);
    if (n <= 0) return traced;
    self[n] = '\0';
    const std::string trace = dir.file("calls");
    ::setenv("ZYR_LOCAL_COPY_TRACE_DIR", dir.path().c_str(), 1);
    ::setenv("ZYR_LOCAL_COPY_DIGEST", digest, 1);
    if (perms) ::setenv("ZYR_LOCAL_COPY_PERMS", "1", 1);
    if (sync) ::setenv("ZYR_LOCAL_COPY_SYNC", "1", 1);
    if (named) ::setenv("ZYR_LOCAL_COPY_NAMED", "1", 1);
    // LeakSanitizer cannot stop the threads of a traced process and fails
    // it at its exit; the copy's leaks are looked for where it runs
    // untraced.
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    const std::string savedAsanOptions = asanOptions ? asanOptions : "";
    if (zyrtest::builtWithSanitizer())
        ::setenv("ASAN_OPTIONS", (savedAsanOptions + (asanOptions ? ":" : "") + "detect_leaks=0").c_str(), 1);
    const auto r =
        zyrtest::runCommand({"strace", "-f", "-qq", "-e", calls, "-o", trace, self, "--gtest_also_run_disabled_tests",
                             "--gtest_filter=ZyrnInPointTransfer.DISABLED_CopyUnderTrace"});
    ::unsetenv("ZYR_LOCAL_COPY_TRACE_DIR");
    ::unsetenv("ZYR_LOCAL_COPY_DIGEST");
    ::unsetenv("ZYR_LOCAL_COPY_PERMS");
    ::unsetenv("ZYR_LOCAL_COPY_SYNC");
    ::unsetenv("ZYR_LOCAL_COPY_NAMED");
    if (zyrtest::builtWithSanitizer()) {
        if (asanOptions)
            ::setenv("ASAN_OPTIONS", savedAsanOptions.c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
    }
    traced.unjoined = withoutOtherPrograms(zyrtest::readFile(trace), self);
    traced.lines = withCallsJoined(traced.unjoined);
    traced.skipped = r.status != 0 && traced.lines.find("PTRACE") != std::string::npos;
    if (!traced.skipped) {
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    }
    return traced;
}

// Where nothing on the way needs a file's bytes (no digest; the in-process
// pair of sessions neither compresses nor encrypts), the kernel copies them
// from file to file, as cp does: every byte of a file larger than a small
// one is copied by copy_file_range, a chunk standing for an extent of
// several MiB rather than the 512 KiB a chunk read into memory holds, and
// no new file is truncated (which on ext4 starts its writing back at the
// close). A small file is read whole and written from memory in one write,
// which costs the writer less. With a digest the bytes are read, digested
// and written as before.
TEST(ZyrnInPointTransfer, WithoutADigestTheKernelCopiesTheBytesFromFileToFile) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    struct Case {
        const char* digest;
        bool kernelCopies;
    };
    for (const Case& c : {Case{"NONE", true}, Case{"SHA256", false}}) {
        SCOPED_TRACE(c.digest);
        zyrtest::TempDir dir;
        ::mkdir(dir.file("tree").c_str(), 0755);
        ::mkdir(dir.file("tree/sub").c_str(), 0755);
        // Several extents and a short last one, exactly two chunks, one
        // short chunk, nothing.
        std::string big(5 * 1024 * 1024 + 17, '\0');
        for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + (i >> 11));
        dir.write("tree/big", big);
        dir.write("tree/sub/two", std::string(1 << 20, 't'));
        dir.write("tree/sub/small", std::string(1000, 's'));
        dir.write("tree/empty", "");
        const uint64_t bytes = big.size() + (1 << 20);
        const TracedCopy traced = traceCopy(dir, c.digest, "trace=copy_file_range,ftruncate,write");
        if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
        uint64_t copied = 0;
        int copies = 0;
        int truncations = 0;
        int smallWrites = 0;
        for (const std::string& line : zyrttest::lines(traced.lines)) {
            if (line.find("ftruncate(") != std::string::npos) ++truncations;
            if (line.find("write(") != std::string::npos && line.find("\"sss") != std::string::npos &&
                line.find(") = 1000") != std::string::npos)
                ++smallWrites;
            const size_t result = line.rfind(") = ");
            if (line.find("copy_file_range(") != std::string::npos && result != std::string::npos) {
                copied += std::strtoull(line.c_str() + result + 4, nullptr, 10);
                ++copies;
            }
        }
        EXPECT_EQ(copied, c.kernelCopies ? bytes : 0) << traced.lines;
        // Three extents of the big file, one for the other; in chunks of
        // 512 KiB there would be thirteen.
        EXPECT_LE(copies, c.kernelCopies ? 4 : 0) << traced.lines;
        EXPECT_EQ(smallWrites, 1) << traced.lines;
        EXPECT_EQ(truncations, 0) << traced.lines;
    }
}

// Calls that name a path at or beneath top.
size_t callsNaming(const std::string& lines, const std::string& top) {
    size_t calls = 0;
    for (const std::string& line : zyrttest::lines(lines)) {
        if (line.find("\"" + top + "\"") != std::string::npos || line.find("\"" + top + "/") != std::string::npos)
            ++calls;
    }
    return calls;
}

// The threads (strace's pids) of the lines that hold call.
std::set<std::string> threadsCalling(const std::string& lines, const std::string& call) {
    std::set<std::string> threads;
    for (const std::string& line : zyrttest::lines(lines)) {
        if (line.find(call) != std::string::npos) threads.insert(line.substr(0, line.find(' ')));
    }
    return threads;
}

constexpr int TREE_DIRECTORIES = 3;
constexpr int TREE_FILES = 20;

// A tree of TREE_DIRECTORIES directories of TREE_FILES files at dir/tree;
// its number of entries, the tree's own directory included.
size_t writeSmallTree(zyrtest::TempDir& dir) {
    ::mkdir(dir.file("tree").c_str(), 0755);
    for (int d = 0; d < TREE_DIRECTORIES; ++d) {
        const std::string sub = "tree/d" + std::to_string(d);
        ::mkdir(dir.file(sub).c_str(), 0755);
        for (int f = 0; f < TREE_FILES; ++f) dir.write(sub + "/f" + std::to_string(f), std::string(100 + f, 'a' + f));
    }
    return 1 + TREE_DIRECTORIES * (1 + TREE_FILES);
}

// The sending side takes each entry's status once, as it reads the
// directory, and answers the walk's rules and the file's record from it:
// a source file is named by a couple of calls (its status and its opening),
// not looked up again for its type, size, link-ness and attributes, and
// opened close-on-exec in one call. Links, one leading nowhere among them,
// still go as links.
TEST(ZyrnInPointTransfer, TheSendingSideNamesEachSourceFileInAFewCalls) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    constexpr size_t CALLS_AN_ENTRY = 3;
    zyrtest::TempDir dir;
    const std::string tree = dir.file("tree");
    const size_t entries = writeSmallTree(dir) + 2;
    ASSERT_EQ(::symlink("d0/f1", dir.file("tree/to-f1").c_str()), 0);
    ASSERT_EQ(::symlink("missing", dir.file("tree/nowhere").c_str()), 0);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=%file,fcntl");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    const size_t calls = callsNaming(traced.lines, tree);
    // A descriptor counts unless it was last opened by a whole path outside
    // the tree: the test's own helpers (a folder removed as the traced child
    // ends) may set the flag on theirs.
    size_t closeOnExecAfterwards = 0;
    std::map<std::string, bool> outsideTree;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        const size_t result = line.rfind(") = ");
        const size_t quote = line.find('"');
        if (line.find("open") != std::string::npos && result != std::string::npos && quote != std::string::npos) {
            const std::string path = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
            outsideTree[line.substr(result + 4, line.find(' ', result + 4) - result - 4)] =
                path.rfind('/', 0) == 0 && path.rfind(tree, 0) != 0;
        }
        const size_t call = line.find("fcntl(");
        if (call == std::string::npos || line.find("F_SETFD") == std::string::npos) continue;
        if (!outsideTree[line.substr(call + 6, line.find(',', call) - call - 6)]) ++closeOnExecAfterwards;
    }
    EXPECT_LE(calls, CALLS_AN_ENTRY * entries) << calls << " calls for " << entries << " entries";
    EXPECT_EQ(closeOnExecAfterwards, 0u);
    char target[64] = {};
    EXPECT_GT(::readlink(dir.file("copy/nowhere").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), "missing");
}

// The receiving side looks at a file already at the destination once for
// whether it is there and what it is, and reads its attributes from that
// same look rather than from a second one.
TEST(ZyrnInPointTransfer, TheReceivingSideLooksAtAnExistingFileInAFewCalls) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    const size_t entries = writeSmallTree(dir);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=%file");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    constexpr size_t CALLS_AN_ENTRY = 3;
    const size_t calls = callsNaming(traced.lines, dir.file("copy"));
    EXPECT_LE(calls, CALLS_AN_ENTRY * entries) << calls << " calls for " << entries << " entries";
}

// A synchronisation over a mirror asks the sending side about every entry
// the destination holds: each is answered from one look at its source path,
// besides the reading of the file that replaces it.
TEST(ZyrnInPointTransfer, TheSendingSideAnswersEachMirroredEntryFromOneLook) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    const size_t entries = writeSmallTree(dir);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=%file", false, true);
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    constexpr size_t CALLS_AN_ENTRY = 3;
    const size_t calls = callsNaming(traced.lines, dir.file("tree"));
    EXPECT_LE(calls, CALLS_AN_ENTRY * entries) << calls << " calls for " << entries << " entries\n" << traced.lines;
}

// Each source file is locked shared while it is read and each new file
// exclusively while it is written, one call each: the closes give the
// locks up, with no unlock of their own.
TEST(ZyrnInPointTransfer, EachFileIsLockedInOneCallAndGivenUpByItsClose) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ::setenv("ZYR_LOCAL_COPY_LOCKS", "1", 1);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=flock");
    ::unsetenv("ZYR_LOCAL_COPY_LOCKS");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    size_t shared = 0, exclusive = 0, unlocks = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.find("flock(") == std::string::npos) continue;
        shared += line.find("LOCK_SH") != std::string::npos;
        exclusive += line.find("LOCK_EX") != std::string::npos;
        unlocks += line.find("LOCK_UN") != std::string::npos;
    }
    constexpr size_t FILES = TREE_DIRECTORIES * TREE_FILES;
    EXPECT_EQ(shared, FILES) << traced.lines;
    EXPECT_GE(exclusive, FILES) << traced.lines;
    EXPECT_LT(unlocks, FILES / 4) << traced.lines;
}

// A new tree's files are made without a look at their names first: the
// exclusive making tells that a name was free, so no look at a destination
// name comes back empty.
TEST(ZyrnInPointTransfer, ANewTreesFilesAreMadeWithoutALookAtTheirNames) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=newfstatat,statx,lstat,stat,openat");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    // Only the writer's looks count: the offer's judging looks at a name
    // whose folder it finds already made, which depends on how far the
    // writer got (under load, a few of them).
    const std::set<std::string> writers = threadsCalling(traced.lines, "O_CREAT");
    ASSERT_FALSE(writers.empty()) << traced.lines;
    size_t missed = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (writers.count(line.substr(0, line.find(' '))) != 0 && line.find("\"f") != std::string::npos &&
            line.find("ENOENT") != std::string::npos)
            ++missed;
    }
    EXPECT_EQ(missed, 0u) << traced.lines;
}

// A copy over an existing tree writes each file beside its destination and
// commits it with one rename over it: a commit moves no directory, so the
// directories of the destination held open stay held, each watched once
// for moves, rather than opened and watched again for every file.
TEST(ZyrnInPointTransfer, FilesCommittedOverAnExistingTreeKeepItsDirectoriesWatchedOnce) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=inotify_add_watch,renameat,renameat2");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    size_t watches = 0;
    size_t renames = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.find("inotify_add_watch(") != std::string::npos) ++watches;
        if (line.find("rename") != std::string::npos && line.find(" = 0") != std::string::npos) ++renames;
    }
    constexpr size_t FILES = TREE_DIRECTORIES * TREE_FILES;
    EXPECT_EQ(renames, FILES) << traced.lines;
    // A few levels from "/" down to each directory, for the judgement's
    // looks, for the looks made ahead of it (once it falls behind, as it
    // may under strace) and for the writes: fewer than one a file, where a
    // watch made again for each file's look or commit would make at least
    // one (three a file before).
    EXPECT_LT(watches, FILES) << traced.lines;
}

// A file committed over an existing tree costs its writer no look at the
// destination of its own (the judgement's last look stands for it while
// nothing but commits of other files changed the tree since), a share of
// a draw of random bytes for its temporary name, a change of mode only where
// the file it replaces has another one than owner-only, and one
// status of the file it made (taken once, which names the file for the
// commit, gives its owner and, with the mode the writer gave it, stands
// for the attributes' step's look after the commit); the watch of the
// destination's folders is read once before the file, each read taking
// every event queued: the attributes go in the folder the commit went
// into.
TEST(ZyrnInPointTransfer, AFileCommittedOverAnExistingTreeCostsItsWriterAFewLooks) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    // Without the permissions kept and with them (whose step compares the
    // owner and mode with those the writer gave the file), and as a
    // mirroring run (SYNC), whose writer names each temporary file as its
    // own in the folder it knows from its first file there.
    struct Case {
        bool perms;
        bool sync;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        const bool perms = c.perms;
        SCOPED_TRACE(std::string(perms ? "perms" : "no perms") + (c.sync ? ", SYNC" : ""));
        zyrtest::TempDir dir;
        writeSmallTree(dir);
        // A third of them owner-only, the mode their temporary files are made with.
        size_t ownerOnly = 0;
        for (int d = 0; d < TREE_DIRECTORIES; ++d) {
            for (int f = 0; f < TREE_FILES; f += 3, ++ownerOnly)
                ASSERT_EQ(::chmod(dir.file("tree/d" + std::to_string(d) + "/f" + std::to_string(f)).c_str(), 0600), 0);
        }
        ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
        const TracedCopy traced = traceCopy(
            dir, "NONE", "trace=newfstatat,fstat,statx,lstat,stat,read,renameat,renameat2,getrandom,fchmod,ioctl",
            perms, c.sync);
        if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
        const std::set<std::string> writers = threadsCalling(traced.lines, " rename");
        ASSERT_FALSE(writers.empty()) << traced.lines;
        size_t looks = 0;
        size_t reads = 0;
        size_t draws = 0;
        size_t modes = 0;
        size_t watchReads = 0;
        for (const std::string& line : zyrttest::lines(traced.lines)) {
            if (writers.count(line.substr(0, line.find(' '))) == 0) continue;
            if (line.find("FIONREAD") != std::string::npos) ++watchReads;
            if (line.find(" read(") != std::string::npos) ++reads;
            if (line.find("stat") != std::string::npos) ++looks;
            if (line.find(" getrandom(") != std::string::npos) ++draws;
            if (line.find(" fchmod(") != std::string::npos) ++modes;
        }
        constexpr size_t FILES = TREE_DIRECTORIES * TREE_FILES;
        // Besides a few calls a folder (its watches): one look and one read
        // of the watch a file, and two reads.
        EXPECT_LE(looks, FILES + 6 * TREE_DIRECTORIES) << traced.lines;
        EXPECT_LE(watchReads, FILES + 3 * TREE_DIRECTORIES) << traced.lines;
        EXPECT_LE(reads, 2 * FILES + 3 * TREE_DIRECTORIES) << traced.lines;
        // One draw of random bytes names many temporary files (one a file
        // before).
        EXPECT_LE(draws, FILES / 8) << traced.lines;
        // The mode is given to the files not made with it only.
        EXPECT_EQ(modes, FILES - ownerOnly) << traced.lines;
    }
}

// The last step of a file committed over an existing tree (its times set,
// its record closed, its answer) runs beside the thread that commits the
// files, which goes on with the next file meanwhile: that thread sets the
// times of folders only (all of the files' before), and every file still
// gets its source's times.
TEST(ZyrnInPointTransfer, TheTimesOfTheFilesCommittedAreSetBesideTheirWriter) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const auto fileOf = [&](const char* top, int d, int f) {
        return dir.file(std::string(top) + "/d" + std::to_string(d) + "/f" + std::to_string(f));
    };
    // Sources a day old, copies with other times still.
    const struct timespec dayOld[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
    const struct timespec older[2] = {{1000000, 0}, {1000000, 0}};
    for (int d = 0; d < TREE_DIRECTORIES; ++d) {
        for (int f = 0; f < TREE_FILES; ++f) {
            ASSERT_EQ(::utimensat(AT_FDCWD, fileOf("tree", d, f).c_str(), dayOld, 0), 0);
            ASSERT_EQ(::utimensat(AT_FDCWD, fileOf("copy", d, f).c_str(), older, 0), 0);
        }
    }
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=renameat,renameat2,utimensat", true);
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    const std::set<std::string> writers = threadsCalling(traced.lines, " rename");
    ASSERT_FALSE(writers.empty()) << traced.lines;
    size_t times = 0;
    size_t writersTimes = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.find(" utimensat(") == std::string::npos) continue;
        ++times;
        if (writers.count(line.substr(0, line.find(' '))) != 0) ++writersTimes;
    }
    constexpr size_t FILES = TREE_DIRECTORIES * TREE_FILES;
    EXPECT_GE(times, FILES) << traced.lines;
    // The folders', as the walk leaves them, and the tree's own.
    EXPECT_LE(writersTimes, 2 * (TREE_DIRECTORIES + 1)) << traced.lines;
    for (int d = 0; d < TREE_DIRECTORIES; ++d) {
        for (int f = 0; f < TREE_FILES; ++f) {
            struct stat st {};
            ASSERT_EQ(::stat(fileOf("copy", d, f).c_str(), &st), 0);
            EXPECT_EQ(st.st_mtim.tv_sec, dayOld[1].tv_sec) << fileOf("copy", d, f);
        }
    }
}

// With a digest each file comes to the writer in two chunks, its data and
// then its end, one file at a time: the thread that finishes the committed
// files still takes them a batch at a time, woken for a few files rather
// than for each, the writer waiting for none of their steps before it
// writes the next file (waiting at every file's first chunk costs two
// thread switches a file).
TEST(ZyrnInPointTransfer, WithADigestTheCommittedFilesAreFinishedABatchAtATime) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const TracedCopy traced = traceCopy(dir, "SHA256", "trace=futex,utimensat", true);
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    std::map<std::string, size_t> timesSet;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.find(" utimensat(") != std::string::npos) ++timesSet[line.substr(0, line.find(' '))];
    }
    ASSERT_FALSE(timesSet.empty()) << traced.lines;
    const std::string finisher = std::max_element(timesSet.begin(), timesSet.end(), [](const auto& a, const auto& b) {
                                     return a.second < b.second;
                                 })->first;
    size_t waits = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.rfind(finisher + " ", 0) == 0 && line.find("FUTEX_WAIT") != std::string::npos) ++waits;
    }
    constexpr size_t FILES = TREE_DIRECTORIES * TREE_FILES;
    EXPECT_GE(timesSet[finisher], FILES) << traced.lines;
    EXPECT_LE(waits, FILES / 3) << traced.lines;
}

// What a recursive copy with the permissions kept costs each file in
// allocations, read from the difference between trees of 2 and of 10
// folders of ALLOCATION_FILES files each, so that what a run costs whatever
// its files drops out: over a mirror already there (cp -a) by the mode
// given, without one into an empty folder, whose files are checked.
constexpr int ALLOCATION_FILES = 50;

double allocationsAFile(std::optional<_zyr::driver::transfer::ZyrdtCopyMode> overAMirror) {
    const auto allocationsOfACopy = [&](int directories) {
        zyrtest::TempDir dir;
        ::mkdir(dir.file("tree").c_str(), 0755);
        for (int d = 0; d < directories; ++d) {
            const std::string sub = "tree/d" + std::to_string(d);
            ::mkdir(dir.file(sub).c_str(), 0755);
            for (int f = 0; f < ALLOCATION_FILES; ++f)
                dir.write(sub + "/f" + std::to_string(f), std::string(1 + f, 'a'));
        }
        if (overAMirror) EXPECT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
        ZyrnInitiatorTransferProperties properties = localCopy(dir.file("tree") + "/", dir.file("copy"), "NONE");
        properties.setCopyInRecursive(true);
        properties.setPreservePermission(true);
        if (overAMirror) properties.setCopyMode(*overAMirror);
        properties.setVerifyPayload(false);
        const long long before = zyrtest::allocationsMade();
        EXPECT_EQ(runCopy(properties), 0);
        const long long made = zyrtest::allocationsMade() - before;
        for (int d = 0; d < directories && !overAMirror; ++d) {
            for (int f = 0; f < ALLOCATION_FILES; ++f) {
                const std::string name = "/d" + std::to_string(d) + "/f" + std::to_string(f);
                EXPECT_EQ(zyrtest::readFile(dir.file("copy" + name)), std::string(1 + f, 'a')) << name;
            }
        }
        return made;
    };
    // The least of a few runs: a file the receiving half's looking-ahead
    // thread looks at, which it does only for the files its worker falls
    // behind on, costs about three allocations more than one the worker
    // looks at itself, and how many those are follows the load.
    const auto fewestOfACopy = [&](int directories) {
        long long fewest = allocationsOfACopy(directories);
        for (int run = 1; run < 3; ++run) fewest = std::min(fewest, allocationsOfACopy(directories));
        return fewest;
    };
    const long long few = fewestOfACopy(2);
    const long long many = fewestOfACopy(10);
    const double aFile = static_cast<double>(many - few) / (8 * ALLOCATION_FILES);
    std::cout << few << " allocations for 100 files, " << many << " for 500: " << aFile << " a file\n";
    return aFile;
}

// A run over an up-to-date mirror (UPDATE) hands every file's offer to the
// receiving half and finds it needs nothing: what each file costs both
// sides is its records on each side, the offer and answer between them and
// the looks at it.
TEST(ZyrnInPointTransfer, AnUpToDateMirrorCostsEachFileAFewDozenAllocations) {
    if (zyrtest::allocationsMade() < 0) GTEST_SKIP() << "the sanitizer owns the allocator";
    zyrsesstest::BothSidesSystemScope system;
    // About 20 a file; offers and answers that went between the halves as
    // FILE REQUEST and FILE RESPONSE messages through both sessions made 42.
    EXPECT_LE(allocationsAFile(_zyr::driver::transfer::ZyrdtCopyMode::UPDATE), 26.0);
}

// A fresh copy of small files: each file's confirmation, and the answers
// that it is written, go between the halves too.
TEST(ZyrnInPointTransfer, AFreshCopyOfSmallFilesCostsEachFileAFewDozenAllocations) {
    if (zyrtest::allocationsMade() < 0) GTEST_SKIP() << "the sanitizer owns the allocator";
    zyrsesstest::BothSidesSystemScope system;
    // About 41 a file, three more for each looked at ahead (44.1 the
    // most seen under load); the looks that spelt their paths anew and the
    // attributes written through records on the heap made 48-52, and the
    // confirmations and the answers that went between the halves as FILE
    // REQUEST and FILE RESPONSE messages through both sessions 54-56.
    EXPECT_LE(allocationsAFile(std::nullopt), 48.0);
}

// A copy's file filter is asked while the answer to each offer is handled,
// which in a local copy happens on the receiving half's thread that gives
// the answer: every file is asked once, a no keeps that file out and the
// rest arrive.
class PassingAllBut : public _zyr::driver::transfer::interaction::VuriTransferFileFilterEventHandler {
public:
    explicit PassingAllBut(std::string refused) : _refused(std::move(refused)) {}
    std::atomic<int> asked{0};

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const _zyr::driver::transfer::interaction::VuriTransferFileFilterEvent& event) override {
        ++asked;
        const std::string& path = event.getSourcePath();
        const bool refused = path.size() >= _refused.size() &&
                             path.compare(path.size() - _refused.size(), _refused.size(), _refused) == 0;
        return _zyr::driver::transfer::interaction::VuriTransferFileFilterEventResponse::createInstance(!refused);
    }

private:
    std::string _refused;
};

TEST(ZyrnInPointTransfer, TheFileFilterIsAskedOfEveryFileAndItsNoKeepsThatFileOut) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    constexpr int FILES = 40;
    ::mkdir(dir.file("tree").c_str(), 0755);
    for (int f = 0; f < FILES; ++f) dir.write("tree/f" + std::to_string(f), std::string(1 + f, 'a'));
    ZyrnInitiatorTransferProperties properties = localCopy(dir.file("tree") + "/", dir.file("copy"), "NONE");
    properties.setCopyInRecursive(true);
    PassingAllBut filter("/f7");
    std::unique_ptr<ZyrnTransferListeners> listeners;
    std::unique_ptr<ZyrnTransferHandlers> handlers(
        ZyrnTransferHandlers::createInstance(nullptr, nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr));
    const zyrnodetest::PrivateUserFolder folder;
    std::unique_ptr<ZyrnPoint> copy = ZyrnTransferFactory::build(properties, listeners, handlers);
    copy->execute();
    EXPECT_GE(filter.asked.load(), FILES);
    for (int f = 0; f < FILES; ++f) {
        struct stat st {};
        EXPECT_EQ(::stat(dir.file("copy/f" + std::to_string(f)).c_str(), &st) == 0, f != 7) << f;
    }
}

// Small files are read one chunk each, and the reading thread wakes the
// thread that passes the chunks on once for a few files, and before it
// waits for anything: woken for every one of them, it would take the chunk,
// find nothing more and sleep again.
TEST(ZyrnInPointTransfer, TheReaderOfSmallFilesWakesTheirSupplierOnceForSeveral) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=openat,futex");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    // The thread that opens the sources to read them.
    std::set<std::string> readers;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.find("/tree/d1/f") != std::string::npos && line.find("O_RDONLY") != std::string::npos &&
            line.find("O_DIRECTORY") == std::string::npos && line.find("O_PATH") == std::string::npos)
            readers.insert(line.substr(0, line.find(' ')));
    }
    ASSERT_EQ(readers.size(), 1u) << traced.lines;
    size_t wakes = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (readers.count(line.substr(0, line.find(' '))) != 0 && line.find("FUTEX_WAKE") != std::string::npos &&
            line.find(" = 0") == std::string::npos)
            ++wakes;
    }
    constexpr size_t FILES = TREE_DIRECTORIES * TREE_FILES;
    // A wake-up that woke somebody for about every file before.
    EXPECT_LE(wakes, FILES / 2) << wakes;
    EXPECT_EQ(zyrtest::runCommand({"diff", "-r", dir.file("tree"), dir.file("copy")}).status, 0);
}

// The descriptors the writers (the threads that rename) open to hold a file
// by its name, and how many of those another thread closes, read from a
// trace's lines.
struct Holds {
    size_t writers = 0;
    size_t held = 0;
    size_t freedBeside = 0;
};

// A descriptor's number is free again once its close begins, and another
// thread may be given it while strace has yet to print that close, so that
// the open that took it again would come first in the order the calls
// began: an open is read where its result was printed and a close where it
// began, the two places between which the kernel gave or took the number.
Holds holdsFreedBeside(const std::string& unjoined) {
    const std::string lines = withCallsJoined(unjoined, [](const std::string& name) { return name != "close"; });
    Holds holds;
    const std::set<std::string> writers = threadsCalling(lines, " rename");
    holds.writers = writers.size();
    const auto threadOf = [](const std::string& line) { return line.substr(0, line.find(' ')); };
    std::map<std::string, std::string> holding;  // descriptor -> the thread that opened it to hold
    for (const std::string& line : zyrttest::lines(lines)) {
        const size_t result = line.rfind(" = ");
        if (result == std::string::npos) continue;
        const std::string value = line.substr(result + 3);
        if (line.find(" openat(") != std::string::npos && line.find("O_PATH") != std::string::npos &&
            line.find("O_DIRECTORY") == std::string::npos && writers.count(threadOf(line)) != 0 && value[0] != '-') {
            holding[value.substr(0, value.find(' '))] = threadOf(line);
            ++holds.held;
        }
        const size_t close = line.find(" close(");
        if (close == std::string::npos) continue;
        const std::string fd = line.substr(close + 7, line.find(')', close) - close - 7);
        const auto found = holding.find(fd);
        if (found == holding.end()) continue;
        if (found->second != threadOf(line)) ++holds.freedBeside;
        holding.erase(found);
    }
    return holds;
}

// Traces of a writer (100) holding two files in turn by descriptor 4 and a
// thread beside it (200) closing them, where the writer's second open began
// before the close that freed the number: strace prints the open's result
// after the close, on a line of its own.
TEST(ZyrnInPointTransfer, HoldsAreCountedWhereTheNumberIsTakenAgainBeforeItsCloseIsPrinted) {
    const std::string first =
        "100 openat(5, \"f0\", O_RDONLY|O_PATH|O_CLOEXEC) = 4\n"
        "100 renameat2(5, \".f0.part\", 5, \"f0\", 0) = 0\n";
    const std::string second =
        "100 renameat2(5, \".f1.part\", 5, \"f1\", 0) = 0\n"
        "200 close(4) = 0\n";
    const struct {
        const char* name;
        std::string trace;
        size_t freedBeside;
    } cases[] = {
        {"in order", first + "200 close(4) = 0\n100 openat(5, \"f1\", O_RDONLY|O_PATH|O_CLOEXEC) = 4\n" + second, 2},
        {"the close printed inside the open",
         first +
             "100 openat(5, \"f1\", O_RDONLY|O_PATH|O_CLOEXEC <unfinished ...>\n200 close(4) = 0\n"
             "100 <... openat resumed>) = 4\n" +
             second,
         2},
        {"the open's result printed inside the close",
         first +
             "100 openat(5, \"f1\", O_RDONLY|O_PATH|O_CLOEXEC <unfinished ...>\n200 close(4 <unfinished ...>\n"
             "100 <... openat resumed>) = 4\n200 <... close resumed>) = 0\n" +
             second,
         2},
        {"the writer freeing its first hold itself",
         first + "100 close(4) = 0\n100 openat(5, \"f1\", O_RDONLY|O_PATH|O_CLOEXEC) = 4\n" + second, 1},
    };
    for (const auto& c : cases) {
        const Holds holds = holdsFreedBeside(c.trace);
        EXPECT_EQ(holds.writers, 1u) << c.name;
        EXPECT_EQ(holds.held, 2u) << c.name;
        EXPECT_EQ(holds.freedBeside, c.freedBeside) << c.name;
    }
}

// Freeing the file a commit replaces is no work of the thread that commits:
// the file is held by its name across the rename, and the hold's close,
// which frees it, comes on the thread beside that finishes the file.
TEST(ZyrnInPointTransfer, TheFilesReplacedByTheCommitsAreFreedBesideTheirWriter) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=openat,close,renameat,renameat2");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    const Holds holds = holdsFreedBeside(traced.unjoined);
    ASSERT_GT(holds.writers, 0u) << traced.lines;
    constexpr size_t FILES = TREE_DIRECTORIES * TREE_FILES;
    EXPECT_EQ(holds.held, FILES) << traced.lines;
    EXPECT_EQ(holds.freedBeside, FILES) << traced.lines;
}

// A mirroring run of a folder named without a closing "/" mirrors it into
// its namesake in the destination: what else the destination holds lies
// under no source, is never deleted, and is not walked (as rsync --delete
// leaves it unvisited), while what the namesake holds beyond the source is
// still deleted.
TEST(ZyrnInPointTransfer, AMirroringRunWalksOnlyTheFolderItMirrors) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ASSERT_EQ(::mkdir(dir.file("copy").c_str(), 0755), 0);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy/tree")}).status, 0);
    dir.write("copy/tree/d0/extraneous", "x");
    constexpr int UNRELATED = 10;
    ASSERT_EQ(::mkdir(dir.file("copy/unrelated").c_str(), 0755), 0);
    for (int d = 0; d < UNRELATED; ++d) {
        const std::string sub = "copy/unrelated/u" + std::to_string(d);
        ASSERT_EQ(::mkdir(dir.file(sub).c_str(), 0755), 0);
        for (int f = 0; f < 5; ++f) dir.write(sub + "/g" + std::to_string(f), "kept");
    }
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=openat", false, true, true);
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    size_t unrelatedOpened = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.find("O_DIRECTORY") != std::string::npos &&
            (line.find("\"unrelated\"") != std::string::npos || line.find("\"u") != std::string::npos))
            ++unrelatedOpened;
    }
    EXPECT_EQ(unrelatedOpened, 0u) << traced.lines;
    struct stat st {};
    EXPECT_NE(::lstat(dir.file("copy/tree/d0/extraneous").c_str(), &st), 0);
    for (int d = 0; d < UNRELATED; ++d)
        EXPECT_EQ(::lstat(dir.file("copy/unrelated/u" + std::to_string(d) + "/g4").c_str(), &st), 0);
}

// The commits of a copy over an existing tree change no entry but the ones
// they rename onto: the look made ahead of each offer stands for both
// judgements' looks and for where the file lies, however many earlier files
// were committed since, so that besides its writing a file is looked at
// once (the look ahead, a watch's read), where the second judgement looked
// again (a watch's read more a file) and a look ahead dropped at every
// commit was taken again once or twice.
TEST(ZyrnInPointTransfer, TheLookAheadOfAnOfferOutlastsTheCommitsOfEarlierFiles) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    constexpr size_t DIRECTORIES = 4;
    constexpr size_t FILES = 100;
    ::mkdir(dir.file("tree").c_str(), 0755);
    for (size_t d = 0; d < DIRECTORIES; ++d) {
        const std::string sub = "tree/d" + std::to_string(d);
        ::mkdir(dir.file(sub).c_str(), 0755);
        for (size_t f = 0; f < FILES; ++f) dir.write(sub + "/f" + std::to_string(f), std::string(f, 'x'));
    }
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=ioctl,renameat,renameat2");
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    const std::set<std::string> writers = threadsCalling(traced.lines, " rename");
    ASSERT_FALSE(writers.empty()) << traced.lines;
    size_t judgingReads = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (writers.count(line.substr(0, line.find(' '))) == 0 && line.find("FIONREAD") != std::string::npos)
            ++judgingReads;
    }
    // Some where the looks ahead fall behind (under strace, on a loaded
    // machine up to about 0.7 a file): more than one a file while the
    // second judgement looked again, nearly three before that.
    EXPECT_LT(judgingReads, DIRECTORIES * FILES * 9 / 10) << traced.lines;
}

// A copy that keeps permissions gives each file committed over an existing
// tree its attributes by its name in the folder the writer holds open, not
// by a path through that folder's descriptor in /proc, which the kernel
// resolves from the root again for every call.
TEST(ZyrnInPointTransfer, AttributesGoByNameInTheFolderHeldOpen) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", dir.file("tree"), dir.file("copy")}).status, 0);
    const TracedCopy traced = traceCopy(dir, "NONE", "trace=%file", true);
    if (traced.skipped) GTEST_SKIP() << "ptrace is not allowed here";
    const std::regex entryThroughProc(R"("/proc/self/fd/[0-9]+/[^"])");
    size_t times = 0;
    size_t throughProc = 0;
    for (const std::string& line : zyrttest::lines(traced.lines)) {
        if (line.find("utimensat(") != std::string::npos && line.find("\"f") != std::string::npos) ++times;
        if (std::regex_search(line, entryThroughProc)) ++throughProc;
    }
    EXPECT_GE(times, static_cast<size_t>(TREE_DIRECTORIES * TREE_FILES)) << traced.lines;
    EXPECT_EQ(throughProc, 0u) << traced.lines;
}

// The inotify instances this process holds open.
size_t inotifyInstances() {
    size_t instances = 0;
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) return 0;
    while (const dirent* entry = ::readdir(fds)) {
        char target[64];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == "anon_inode:inotify") ++instances;
    }
    ::closedir(fds);
    return instances;
}

// The folder watches go once the copy has written everything, not with the
// copy itself: the kernel's close of an inotify instance waits for a grace
// period, which the end of the copy (and of the process) would otherwise
// wait for. Their closes run on threads of their own, so the instances are
// waited for, at most for seconds.
TEST(ZyrnInPointTransfer, TheFolderWatchesGoOnceTheWritingHasEnded) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    writeSmallTree(dir);
    ZyrnInitiatorTransferProperties properties = localCopy(dir.file("tree") + "/", dir.file("copy"));
    properties.setCopyInRecursive(true);
    const size_t before = inotifyInstances();
    std::unique_ptr<ZyrnTransferListeners> listeners;
    std::unique_ptr<ZyrnTransferHandlers> handlers;
    std::unique_ptr<ZyrnPoint> copy = ZyrnTransferFactory::build(properties, listeners, handlers);
    copy->execute();
    ASSERT_EQ(copy->getExitCode(), 0);
    ASSERT_EQ(zyrnodetest::contents(dir.file("copy")), zyrnodetest::contents(dir.file("tree")));
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (inotifyInstances() > before && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(inotifyInstances(), before);
}

}  // namespace zyrn_in_point_transfer_test
