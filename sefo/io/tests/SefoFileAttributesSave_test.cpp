// Applying attribute records to files: the mode rules, owners, times, the
// three error policies, and the no-follow handling of received records.
#include "sefo/io/SefoFileAttributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoUnpermittedOperationException;
using sefo::io::SefoFileAttributes;
using sefo::io::SefoFileNotFoundException;
using sefo::io::SefoIOException;
using A = SefoFileAttributes;

namespace {

std::vector<std::string> g_info;

void captureInfo(const char* tag, uint64_t, int32_t, const char* text, bool) {
    if (std::string(tag) == "sefo::io::SefoFileAttributes") g_info.emplace_back(text);
}
void ignore(const char*, uint64_t, int32_t, const char*, bool) {}

const SEFOLogging CAPTURE = {ignore, ignore, ignore, captureInfo, ignore, ignore, ignore, ignore, ignore};

class SefoFileAttributesSave : public ::testing::Test {
protected:
    void SetUp() override {
        g_info.clear();
        SEFOLogSetCallbackLogging(&CAPTURE);
    }
    void TearDown() override { SEFOLogSetCallbackLogging(nullptr); }

    std::string makeFile(const std::string& name, mode_t mode) {
        const std::string p = dir.write(name, "data");
        EXPECT_EQ(::chmod(p.c_str(), mode), 0);
        return p;
    }
    static mode_t modeOf(const std::string& p, bool follow = true) {
        struct stat st {};
        EXPECT_EQ(follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    static struct stat statOf(const std::string& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st;
    }

    zyrtest::TempDir dir;
};

std::unique_ptr<A> values(uint32_t flags, uint16_t mode, uint32_t uid = 0, uint32_t gid = 0, time_t atime = 0,
                          time_t mtime = 0, bool notFollow = false) {
    const struct timespec a { atime, 0 }, m{mtime, 0};
    return std::unique_ptr<A>(
        A::createByLoadAttributes(flags, mode, uid, gid, &a, &m, nullptr, 0, 0, notFollow, nullptr, 0, nullptr, 0));
}

// A record as it arrives from a peer: built, packed and read back.
std::unique_ptr<A> received(const A& local) {
    return std::unique_ptr<A>(A::createInstance(A::TYPE_PACKED, local.getBufferPtr(), local.getLength()));
}

// Runs body as the user nobody in a forked child; answers its exit status.
int asNobody(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
        int rc = 91;
        try {
            rc = body();
        } catch (...) {
            rc = 92;
        }
        ::_exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SefoFileAttributesSave, ModeOnlyRecord) {
    const std::string f = makeFile("f", 0600);
    const struct stat before = statOf(f);
    A a;
    a.loadMode(0640, false);
    bool changed = false;
    a.save(f, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(modeOf(f), 0640u);
    const struct stat after = statOf(f);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(SefoFileAttributesSave, ModeSteeringFlagsOnlyAddBits) {
    struct Case {
        const char* name;
        uint32_t flags;
        uint16_t recordMode;
        bool baseSpecified;
        uint16_t base;
        mode_t fileMode;
        mode_t expected;
        bool changed;
    };
    const uint32_t RX = A::ATTR_MODE_READ | A::ATTR_MODE_EXECUTE;
    const std::vector<Case> cases = {
        {"read and execute onto 0600", RX, 0755, false, 0, 0600, 0755, true},
        {"read and execute onto 0777", RX, 0755, false, 0, 0777, 0777, true},
        {"write onto 0444", A::ATTR_MODE_WRITE, 0222, false, 0, 0444, 0666, true},
        {"execnise adds execute", A::ATTR_MODE_EXECNISE, 0755, false, 0, 0640, 0750, true},
        {"execnise removes execute", A::ATTR_MODE_EXECNISE, 0644, false, 0, 0750, 0640, true},
        {"execnise both executable", A::ATTR_MODE_EXECNISE, 0755, false, 0, 0751, 0751, false},
        {"execnise with base", A::ATTR_MODE_EXECNISE, 0700, true, 0604, 0600, 0705, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = makeFile("steer", c.fileMode);
        auto a = values(c.flags, c.recordMode);
        if (c.baseSpecified) a->setExecniseBaseMode(c.base);
        bool changed = false;
        a->save(f, changed);
        EXPECT_EQ(modeOf(f), c.expected);
        EXPECT_EQ(changed, c.changed);
        EXPECT_TRUE(g_info.empty());
    }
}

TEST_F(SefoFileAttributesSave, ExecniseWithBaseOnMissingPathFailsAtChmod) {
    auto a = values(A::ATTR_MODE_EXECNISE, 0755);
    a->setExecniseBaseMode(0644);
    a->setModificationMode(A::MODIFICATION_RAISE);
    try {
        a->save(dir.file("missing"));
        ADD_FAILURE();
    } catch (const SefoFileNotFoundException& e) {
        EXPECT_EQ(e.getMessage(), "A file was not found in calling chmod.");
    }
}

TEST_F(SefoFileAttributesSave, OwnersFromRecordFileAndName) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    const std::string f = makeFile("f", 0644);
    ASSERT_EQ(::chown(f.c_str(), 0, 12345), 0);
    // Only the uid: the gid stays the file's.
    values(A::ATTR_UID, 0, 4242)->save(f);
    EXPECT_EQ(statOf(f).st_uid, 4242u);
    EXPECT_EQ(statOf(f).st_gid, 12345u);

    // A name known here wins over the recorded id.
    struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    std::unique_ptr<A> named(A::createByLoadAttributes(A::ATTR_UID | A::ATTR_OWNER_NAME, 0, 4343, 0, nullptr, nullptr,
                                                       nullptr, 0, 0, false, "nobody", 6, nullptr, 0));
    named->save(f);
    EXPECT_EQ(statOf(f).st_uid, nobody->pw_uid);
    // A name that is unknown, or that hides a NUL byte, leaves the recorded id.
    for (const std::string& name : {std::string("no-such-user-h6"), std::string("nobody\0x", 8)}) {
        std::unique_ptr<A> r(A::createByLoadAttributes(A::ATTR_UID | A::ATTR_OWNER_NAME, 0, 4444, 0, nullptr, nullptr,
                                                       nullptr, 0, 0, false, name.data(), uint16_t(name.size()),
                                                       nullptr, 0));
        r->save(f);
        EXPECT_EQ(statOf(f).st_uid, 4444u);
        ASSERT_EQ(::chown(f.c_str(), 0, 0), 0);
    }
}

// The owner goes first: a chown clears the set-id bits, so the mode applied
// after it keeps them.
TEST_F(SefoFileAttributesSave, SetIdBitsSurviveTheOwnerChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    const std::string f = makeFile("f", 0755);
    values(A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID, 06755, 65534, 65534)->save(f);
    EXPECT_EQ(statOf(f).st_uid, 65534u);
    EXPECT_EQ(modeOf(f), 06755u);
}

TEST_F(SefoFileAttributesSave, OneTimeKeepsTheOther) {
    const std::string f = makeFile("f", 0644);
    const struct timespec times[2] = {{1000000000, 123456789}, {1100000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
    values(A::ATTR_MTIME, 0, 0, 0, 0, 1600000000)->save(f);
    const struct stat st = statOf(f);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
    values(A::ATTR_ATIME | A::ATTR_MTIME, 0, 0, 0, 1200000000, 1300000000)->save(f);
    EXPECT_EQ(statOf(f).st_atim.tv_sec, 1200000000);
    EXPECT_EQ(statOf(f).st_mtim.tv_sec, 1300000000);
}

// Through a descriptor of the file a record does what it does through its
// path, and what it leaves out is kept from the file's own status.
TEST_F(SefoFileAttributesSave, ThroughADescriptorAsThroughThePath) {
    struct Case {
        const char* name;
        uint32_t flags;
        uint16_t mode;
        uint16_t expected;
    };
    const Case cases[] = {
        {"mode", A::ATTR_MODE, 0640, 0640},
        {"set-id bits of a local record", A::ATTR_MODE, 06750, 06750},
        {"read bits added", A::ATTR_MODE_READ, 0444, 0644},
        {"executability", A::ATTR_MODE_EXECNISE, 0100, 0700},
        {"modification time only", A::ATTR_MTIME, 0, 0600},
        {"both times", A::ATTR_ATIME | A::ATTR_MTIME, 0, 0600},
    };
    const struct timespec before[2] = {{1000000000, 123456789}, {1100000000, 0}};
    for (const Case& k : cases) {
        struct stat got[2]{};
        for (const bool descriptor : {false, true}) {
            const std::string f = makeFile(std::string(descriptor ? "fd-" : "path-") + k.name, 0600);
            ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), before, 0), 0);
            const std::unique_ptr<A> record = values(k.flags, k.mode, 0, 0, 1200000000, 1300000000);
            bool changed = false;
            if (descriptor) {
                const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                record->save(fd, f, changed);
                ::close(fd);
            } else {
                record->save(f, changed);
            }
            got[descriptor] = statOf(f);
        }
        EXPECT_EQ(got[1].st_mode & 07777, k.expected) << k.name;
        EXPECT_EQ(got[0].st_mode, got[1].st_mode) << k.name;
        EXPECT_EQ(got[0].st_atim.tv_sec, got[1].st_atim.tv_sec) << k.name;
        EXPECT_EQ(got[0].st_atim.tv_nsec, got[1].st_atim.tv_nsec) << k.name;
        EXPECT_EQ(got[0].st_mtim.tv_sec, got[1].st_mtim.tv_sec) << k.name;
        EXPECT_EQ(got[0].st_mtim.tv_nsec, got[1].st_mtim.tv_nsec) << k.name;
    }
    const struct stat kept = statOf(dir.file("fd-modification time only"));
    EXPECT_EQ(kept.st_mtim.tv_sec, 1300000000);
    EXPECT_EQ(kept.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(kept.st_atim.tv_nsec, 123456789);
    EXPECT_EQ(statOf(dir.file("fd-both times")).st_atim.tv_sec, 1200000000);
}

// Through a descriptor as through the path, an owner and a mode the file
// already has are not written again (its change time stays); a change of
// owner clears the set-id bits, so a mode with them is written after it even
// when it was the same.
TEST_F(SefoFileAttributesSave, WhatTheFileHasIsLeftThroughADescriptorOrThePath) {
    struct Case {
        const char* name;
        mode_t before;
        uint16_t mode;
        uint32_t owner;  // a uid and gid, or the file's own when ~0
        bool written;
    };
    const Case cases[] = {
        {"same owner and mode", 0640, 0640, ~0u, false},
        {"same owner, other mode", 0600, 0640, ~0u, true},
        {"other owner, set-id mode kept", 06750, 06750, 1, true},
    };
    for (const bool byPath : {false, true})
        for (const Case& k : cases) {
            if (k.owner != ~0u && ::geteuid() != 0) continue;  // only root gives a file away
            const std::string f = makeFile(std::string(k.name) + (byPath ? " by path" : ""), k.before);
            const struct stat before = statOf(f);
            const uint32_t uid = k.owner == ~0u ? before.st_uid : k.owner;
            const uint32_t gid = k.owner == ~0u ? before.st_gid : k.owner;
            // A write now would move the change time past the coarse clock's
            // tick.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            bool changed = false;
            const auto record = values(A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID, k.mode, uid, gid);
            if (byPath) {
                record->save(f, changed);
            } else {
                const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                record->save(fd, f, changed);
                ::close(fd);
            }
            const struct stat after = statOf(f);
            EXPECT_TRUE(changed) << k.name;
            EXPECT_EQ(after.st_mode & 07777, k.mode) << k.name;
            EXPECT_EQ(after.st_uid, uid) << k.name;
            EXPECT_EQ(after.st_gid, gid) << k.name;
            const bool same =
                after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
            if (!k.written) {
                EXPECT_TRUE(same) << k.name;
            }
        }
}

TEST_F(SefoFileAttributesSave, ErrorPoliciesOnAMissingPath) {
    const uint32_t all = A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID | A::ATTR_ATIME | A::ATTR_MTIME;
    const std::string missing = dir.file("missing");

    auto a = values(all, 0644);
    a->save(missing);  // logs and continues
    ASSERT_EQ(g_info.size(), 3u);
    EXPECT_EQ(g_info[0], "A file was not found in calling chown (" + missing + ").");
    EXPECT_EQ(g_info[1], "A file was not found in calling chmod (" + missing + ").");
    EXPECT_EQ(g_info[2], "A file was not found in calling utime (" + missing + ").");

    for (uint8_t mode : {A::MODIFICATION_RAISE, A::MODIFICATION_RAISE_AT_END}) {
        g_info.clear();
        a->setModificationMode(mode);
        try {
            a->save(missing);
            ADD_FAILURE();
        } catch (const SefoFileNotFoundException& e) {
            EXPECT_EQ(e.getMessage(), "A file was not found in calling chown.");
            EXPECT_EQ(e.getClazzName(), "sefo::io::SefoFileAttributes");
        }
        EXPECT_TRUE(g_info.empty());
    }

    // Other errors: a path below a regular file.
    const std::string below = makeFile("plain", 0644) + "/x";
    a->setModificationMode(A::MODIFICATION_RAISE);
    try {
        a->save(below);
        ADD_FAILURE();
    } catch (const SefoIOException& e) {
        EXPECT_FALSE(SefoFileNotFoundException::clazzOf(e));
        EXPECT_EQ(e.getMessage(), "An IO error was occurred in calling chown.");
    }
    // A step that needs stat reports the failed stat under its name.
    auto mtimeOnly = values(A::ATTR_MTIME, 0, 0, 0, 0, 5);
    mtimeOnly->setModificationMode(A::MODIFICATION_RAISE);
    try {
        mtimeOnly->save(missing);
        ADD_FAILURE();
    } catch (const SefoFileNotFoundException& e) {
        EXPECT_EQ(e.getMessage(), "A file was not found in calling stat.");
    }
}

// Raise-at-once stops at the first failure; raise-at-end tries every step
// and raises the first failure afterwards.
TEST_F(SefoFileAttributesSave, RaisePoliciesAsUnprivilegedUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to nobody";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (uint8_t policy : {A::MODIFICATION_RAISE, A::MODIFICATION_RAISE_AT_END}) {
        SCOPED_TRACE(int(policy));
        const std::string f = makeFile("owned", 0600);
        ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
        const int rc = asNobody([&]() {
            auto a = values(A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID | A::ATTR_ATIME | A::ATTR_MTIME, 0640, 0, 0, 1000,
                            2000);
            a->setModificationMode(policy);
            try {
                a->save(f);
            } catch (const SefoUnpermittedOperationException& e) {
                return e.getMessage() == "An operation permission error was occurred in in calling chown." ? 0 : 3;
            }
            return 4;
        });
        EXPECT_EQ(rc, 0);
        const bool allTried = policy == A::MODIFICATION_RAISE_AT_END;
        EXPECT_EQ(modeOf(f), allTried ? 0640u : 0600u);
        EXPECT_EQ(statOf(f).st_mtim.tv_sec == 2000, allTried);
        EXPECT_EQ(statOf(f).st_uid, 65534u);
    }
}

TEST_F(SefoFileAttributesSave, KindAndPathChecks) {
    A empty;
    try {
        empty.save(dir.file("x"));
        ADD_FAILURE();
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "A type of file attributes is unknown.");
    }
    try {
        empty.save("");
        ADD_FAILURE();
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "The path length is empty where to read attributes of a file.");
    }
}

// A kind-2 record works on the link itself and never changes a mode.
TEST_F(SefoFileAttributesSave, LstatRecordOnASymlink) {
    const std::string target = makeFile("target", 0600);
    const std::string link = dir.file("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    auto a = values(A::ATTR_MODE | A::ATTR_ATIME | A::ATTR_MTIME, 0777, 0, 0, 1000, 2000, true);
    ASSERT_EQ(a->getType(), A::TYPE_LSTAT);
    bool changed = false;
    a->save(link, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(modeOf(target), 0600u);
    struct stat ls {};
    ASSERT_EQ(::lstat(link.c_str(), &ls), 0);
    EXPECT_EQ(ls.st_mtim.tv_sec, 2000);
    EXPECT_NE(statOf(target).st_mtim.tv_sec, 2000);
}

// A link's own times as a kind-2 record leaves them: the time it does not
// carry keeps its nanoseconds, and times the link has already are not
// written again (its change time stays), as for other entries. An
// up-to-date mirror wrote each link's times on every run.
TEST_F(SefoFileAttributesSave, LstatRecordLeavesTheLinksOwnTimesItDoesNotChange) {
    struct Case {
        const char* name;
        uint32_t flags;
        time_t atime, mtime;
        bool written;
    };
    const Case cases[] = {
        {"same modification time", A::ATTR_MTIME, 0, 1100000000, false},
        {"same times", A::ATTR_ATIME | A::ATTR_MTIME, 1000000000, 1100000000, false},
        {"other modification time", A::ATTR_MTIME, 0, 1300000000, true},
    };
    const struct timespec before[2] = {{1000000000, 123456789}, {1100000000, 0}};
    const struct timespec whole[2] = {{1000000000, 0}, {1100000000, 0}};
    for (const Case& k : cases) {
        const std::string link = dir.file(k.name);
        ASSERT_EQ(::symlink("target", link.c_str()), 0);
        const bool both = (k.flags & A::ATTR_ATIME) != 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), both ? whole : before, AT_SYMLINK_NOFOLLOW), 0);
        struct stat was {};
        ASSERT_EQ(::lstat(link.c_str(), &was), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto a = values(k.flags, 0, 0, 0, k.atime, k.mtime, true);
        ASSERT_EQ(a->getType(), A::TYPE_LSTAT);
        a->save(link);
        struct stat now {};
        ASSERT_EQ(::lstat(link.c_str(), &now), 0);
        EXPECT_EQ(now.st_mtim.tv_sec, k.mtime) << k.name;
        EXPECT_EQ(now.st_atim.tv_sec, was.st_atim.tv_sec) << k.name;
        EXPECT_EQ(now.st_atim.tv_nsec, was.st_atim.tv_nsec) << k.name;
        const bool same = now.st_ctim.tv_sec == was.st_ctim.tv_sec && now.st_ctim.tv_nsec == was.st_ctim.tv_nsec;
        EXPECT_EQ(!same, k.written) << k.name;
    }
}

// A received record whose path was replaced by a symbolic link changes
// nothing of the link's target.
TEST_F(SefoFileAttributesSave, ReceivedRecordDoesNotFollowASymlink) {
    const std::string target = makeFile("target", 0600);
    const struct stat before = statOf(target);
    const std::string link = dir.file("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    auto local = values(A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID | A::ATTR_ATIME | A::ATTR_MTIME, 0777, 65534, 65534,
                        1000, 2000);
    for (uint8_t kind : {A::TYPE_STAT, A::TYPE_PACKED}) {
        auto r = received(*local);
        ASSERT_TRUE(r->isReceived());
        // The kind byte of the form decides; force each kind through the form.
        std::vector<uint8_t> bytes(r->getBufferPtr(), r->getBufferPtr() + r->getLength());
        bytes[1] = kind;
        A a(kind, bytes.data(), bytes.size());
        a.save(link);
        const struct stat after = statOf(target);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }
    // The mode cannot be applied to the link itself: one logged failure.
    EXPECT_FALSE(g_info.empty());
    // A local kind-1 record follows the link as before.
    values(A::ATTR_MODE, 0640)->save(link);
    EXPECT_EQ(modeOf(target), 0640u);
}

// A peer's set-user-id bit needs the owner, its set-group-id bit the group,
// from the same record and applied: a record of the mode alone, or one whose
// owner change fails, plants none even where the caller preserves them.
TEST_F(SefoFileAttributesSave, ReceivedSetIdBitsNeedPreservingAndTheirOwner) {
    struct Row {
        const char* name;
        uint32_t flags;
        bool preserve;
        mode_t expected;
    };
    const uint32_t MODE = A::ATTR_MODE;
    const Row rows[] = {
        {"not preserved", MODE | A::ATTR_UID | A::ATTR_GID, false, 0755},
        {"owner and group", MODE | A::ATTR_UID | A::ATTR_GID, true, 06755},
        {"the mode alone", MODE, true, 0755},
        {"the owner alone", MODE | A::ATTR_UID, true, 04755},
        {"the group alone", MODE | A::ATTR_GID, true, 02755},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string f = makeFile("f", 0644);
        auto r = received(*values(row.flags, 06755, ::getuid(), ::getgid()));
        r->setPreserveSetIdBits(row.preserve);
        r->save(f);
        EXPECT_EQ(modeOf(f), row.expected);
    }
    // Sticky bits are not set-id bits.
    const std::string f = makeFile("f", 0644);
    received(*values(A::ATTR_MODE, 01777))->save(f);
    EXPECT_EQ(modeOf(f), 01777u);
}

TEST_F(SefoFileAttributesSave, ReceivedSetIdBitsFallWithAFailedOwnerChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to nobody";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string f = makeFile("owned", 0644);
    ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
    const int rc = asNobody([&]() {
        auto r = received(*values(A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID, 06755, 0, 0));
        r->setPreserveSetIdBits(true);
        r->save(f);
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(statOf(f).st_uid, 65534u);
    EXPECT_EQ(modeOf(f), 0755u);
}

}  // namespace
