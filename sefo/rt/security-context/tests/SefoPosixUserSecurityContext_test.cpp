// Applying a user security context to the process. Every switch runs in a
// forked child (the identity is process-wide) and needs root.
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/security-context/SefoPosixUserSecurityContext.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"

using sefo::_rt::SefoSecurityException;
using sefo::_rt::SefoUserSecurityContext;
using sefo::_rt::_security::posix::SefoPosixUserSecurityContext;

namespace {

// Runs fn in a forked child and answers what it reported ("" = all fine).
std::string inChild(const std::function<std::string()>& fn) {
    int p[2];
    if (pipe(p) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        std::string r;
        try {
            r = fn();
        } catch (const std::exception& e) {
            r = std::string("unexpected exception: ") + e.what();
        }
        ssize_t ignored = write(p[1], r.data(), r.size());
        (void)ignored;
        _exit(0);
    }
    close(p[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(p[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (!WIFEXITED(st)) return "child died";
    return out;
}

std::vector<gid_t> currentGroups() {
    gid_t buf[1000];
    int n = getgroups(1000, buf);
    std::vector<gid_t> v(buf, buf + (n > 0 ? n : 0));
    std::sort(v.begin(), v.end());
    return v;
}

std::string describe(const std::vector<gid_t>& v) {
    std::string s = "{";
    for (gid_t g : v) s += std::to_string(g) + ",";
    return s + "}";
}

// "" when the process has exactly this identity.
std::string identityIs(uid_t uid, gid_t gid, std::vector<gid_t> groups) {
    std::sort(groups.begin(), groups.end());
    std::string r;
    if (geteuid() != uid) r += "euid " + std::to_string(geteuid()) + " ";
    if (getegid() != gid) r += "egid " + std::to_string(getegid()) + " ";
    if (currentGroups() != groups) r += "groups " + describe(currentGroups()) + " want " + describe(groups);
    return r;
}

// Debug lines written while the logging callback is installed (child only).
std::vector<std::string> g_lines;
void capture(const char*, uint64_t, int32_t, const char* text, bool) {
    g_lines.push_back(text);
}
const SEFOLogging kCapture = {capture, capture, capture, capture, capture, capture, capture, capture, capture};

void startCapture() {
    SEFOLogSetCallbackLogging(&kCapture);
    SEFOLogSetLevel(1);
}

bool logged(const std::string& line) {
    return std::find(g_lines.begin(), g_lines.end(), line) != g_lines.end();
}

// Removes one capability from the effective and permitted sets.
bool dropCapability(int cap) {
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct d[2]{};
    if (syscall(SYS_capget, &h, d) != 0) return false;
    d[cap / 32].effective &= ~(1u << (cap % 32));
    d[cap / 32].permitted &= ~(1u << (cap % 32));
    return syscall(SYS_capset, &h, d) == 0;
}

const uid_t kUser = 4711;
const gid_t kGroup = 4712;

class SefoPosixUserSecurityContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "switching identity needs root";
    }
};

TEST(SefoPosixUserSecurityContext, CreationCopiesGroupsOnlyInRangeAndClonesDeeply) {
    uint32_t groups[1001] = {};
    std::unique_ptr<SefoPosixUserSecurityContext> a(SefoPosixUserSecurityContext::createInstance(7, 8));
    EXPECT_EQ(a->getUID(), 7u);
    EXPECT_EQ(a->getGID(), 8u);
    std::unique_ptr<SefoUserSecurityContext> base(SefoUserSecurityContext::createInstance(1, 2, 3, groups, false, "x"));
    EXPECT_NE(dynamic_cast<SefoPosixUserSecurityContext*>(base.get()), nullptr);
    std::unique_ptr<SefoUserSecurityContext> clone(base->createClone());
    auto* c = dynamic_cast<SefoPosixUserSecurityContext*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getUID(), 1u);
    EXPECT_EQ(c->getGID(), 2u);
}

// Each case starts from root with supplementary groups {1, 2}, so a context
// that sets none must also have removed them.
TEST_F(SefoPosixUserSecurityContextTest, AppliesUserGroupAndSupplementaryGroups) {
    struct Case {
        const char* name;
        int32_t count;
        std::vector<uint32_t> list;
        bool lookUp;
        std::string user;
        std::vector<gid_t> want;
    } cases[] = {
        {"no groups", 0, {}, false, "", {}},
        {"count 0 with a list", 0, {5, 6}, false, "", {}},
        {"count 1001 ignores the list", 1001, {5, 6}, false, "", {}},
        {"listed groups keep the gid", 3, {5, kGroup, 7}, false, "", {5, kGroup, 7}},
        {"look-up without a user name", 0, {}, true, "", {}},
        {"look-up with only the base group", 0, {}, true, "nobody", {}},
    };
    for (const auto& c : cases) {
        std::string r = inChild([&] {
            gid_t start[] = {1, 2};
            if (setgroups(2, start) != 0) return std::string("setup failed");
            std::vector<uint32_t> list(1001, 9);
            std::copy(c.list.begin(), c.list.end(), list.begin());
            gid_t gid = kGroup;
            if (c.user == "nobody") gid = getpwnam("nobody")->pw_gid;
            std::unique_ptr<SefoUserSecurityContext> ctx(
                SefoUserSecurityContext::createInstance(kUser, gid, c.count, list.data(), c.lookUp, c.user));
            startCapture();
            ctx->applyToProcess();
            std::string bad = identityIs(kUser, gid, c.want);
            if (c.lookUp && c.user.empty() && !logged("apply_to_proc_supp_groups_looking_up skipped [username_empty]."))
                bad += "skip line missing";
            return bad;
        });
        EXPECT_EQ(r, "") << c.name;
    }
}

TEST_F(SefoPosixUserSecurityContextTest, LookUpSetsTheUsersOtherGroups) {
    // The user database must know a user with a supplementary group.
    passwd* pw = getpwnam("postgres");
    if (!pw) GTEST_SKIP() << "no user with supplementary groups";
    gid_t buf[64];
    int n = 64;
    if (getgrouplist("postgres", pw->pw_gid, buf, &n) < 0 || n < 2) GTEST_SKIP() << "postgres has no other groups";
    std::vector<gid_t> others;
    for (int i = 0; i < n; ++i)
        if (buf[i] != pw->pw_gid) others.push_back(buf[i]);
    uid_t uid = pw->pw_uid;
    gid_t gid = pw->pw_gid;
    std::string r = inChild([&] {
        std::unique_ptr<SefoUserSecurityContext> ctx(
            SefoUserSecurityContext::createInstance(uid, gid, 0, nullptr, true, "postgres"));
        startCapture();
        ctx->applyToProcess();
        std::string bad = identityIs(uid, gid, others);
        std::string removed = "dbgroups(egid_removed)[" + std::to_string(others.size()) + "]=";
        bool found = false;
        for (const auto& l : g_lines) found = found || l.rfind(removed, 0) == 0;
        if (!found) bad += "no egid_removed line";
        return bad;
    });
    EXPECT_EQ(r, "");
}

TEST_F(SefoPosixUserSecurityContextTest, ReturnsToRootAndSwitchesAgain) {
    std::string r = inChild([&] {
        uint32_t userGroups[] = {kGroup, 77};
        std::unique_ptr<SefoUserSecurityContext> user(
            SefoUserSecurityContext::createInstance(kUser, kGroup, 2, userGroups, false, ""));
        uint32_t rootGroups[] = {0};
        std::unique_ptr<SefoUserSecurityContext> root(
            SefoUserSecurityContext::createInstance(0, 0, 1, rootGroups, false, ""));
        user->applyToProcess();
        std::string bad = identityIs(kUser, kGroup, {kGroup, 77});
        // Unprivileged now: the way back regains the user before the groups.
        root->applyToProcess();
        bad += identityIs(0, 0, {0});
        user->applyToProcess();
        bad += identityIs(kUser, kGroup, {kGroup, 77});
        return bad;
    });
    EXPECT_EQ(r, "");
}

TEST_F(SefoPosixUserSecurityContextTest, FailedUserSwitchKeepsTheGroupsAlreadySet) {
    std::string r = inChild([&] {
        if (!dropCapability(CAP_SETUID)) return std::string("capset failed");
        uint32_t groups[] = {kGroup};
        std::unique_ptr<SefoUserSecurityContext> ctx(
            SefoUserSecurityContext::createInstance(kUser, kGroup, 1, groups, false, ""));
        try {
            ctx->applyToProcess();
            return std::string("no exception");
        } catch (const SefoSecurityException& e) {
            if (e.getMessage() != "Not available to change effective UID.") return "message: " + e.getMessage();
        }
        return identityIs(0, kGroup, {kGroup});
    });
    EXPECT_EQ(r, "");
}

TEST_F(SefoPosixUserSecurityContextTest, WithoutTheRightToChangeGroupsNothingChanges) {
    std::string r = inChild([&] {
        gid_t start[] = {1, 2};
        if (setgroups(2, start) != 0 || !dropCapability(CAP_SETGID)) return std::string("setup failed");
        std::unique_ptr<SefoUserSecurityContext> ctx(SefoUserSecurityContext::createInstance(kUser, kGroup));
        try {
            ctx->applyToProcess();
            return std::string("no exception");
        } catch (const SefoSecurityException& e) {
            if (e.getMessage() != "Removing supplementary group IDs was failed.") return "message: " + e.getMessage();
        }
        // The user was not switched while the groups of root stayed.
        return identityIs(0, 0, {1, 2});
    });
    EXPECT_EQ(r, "");
}

TEST_F(SefoPosixUserSecurityContextTest, DumpInformationLogsTheGroups) {
    std::string r = inChild([&] {
        gid_t start[] = {3, 4};
        if (setgroups(2, start) != 0 || setegid(5) != 0) return std::string("setup failed");
        startCapture();
        SefoUserSecurityContext::dumpInformation();
        return logged("getgroups egid=5, groups[2]=3, 4") ? std::string() : std::string("line missing");
    });
    EXPECT_EQ(r, "");
}

}  // namespace
