// User and group lookups, checked against getent and id.
#include "sefo/_std/uprof/uprof.h"

#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

// The fields of one getent line, split at ':'.
std::vector<std::string> getent(const std::string& db, const std::string& key) {
    auto r = zyrtest::runCommand({"getent", db, key});
    std::vector<std::string> fields;
    if (r.status != 0) {
        return fields;
    }
    std::string line = r.out.substr(0, r.out.find('\n'));
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, ':')) {
        fields.push_back(f);
    }
    return fields;
}

// An id that neither database holds.
unsigned unusedId() {
    for (unsigned id = 3999999000u;; ++id) {
        if (getent("passwd", std::to_string(id)).empty() && getent("group", std::to_string(id)).empty()) {
            return id;
        }
    }
}

std::string textOf(int (*lookup)(unsigned, char*, size_t*), unsigned id) {
    size_t len = 0;
    if (lookup(id, nullptr, &len) != 1) {
        return "<failed>";
    }
    std::string buf(len, '\0');
    if (lookup(id, buf.data(), &len) != 0) {
        return "<failed>";
    }
    return buf.substr(0, len);
}

int username(unsigned id, char* b, size_t* l) {
    return Sefo_uprof_get_username(id, b, l);
}
int groupname(unsigned id, char* b, size_t* l) {
    return Sefo_uprof_get_groupname(id, b, l);
}

TEST(Uprof, NamesAndIdsAgreeWithGetent) {
    for (const char* user : {"root", "nobody", "daemon"}) {
        auto pw = getent("passwd", user);
        if (pw.size() < 7) {
            continue;
        }
        uid_t uid = 1;
        gid_t gid = 1;
        ASSERT_EQ(0, Sefo_uprof_get_uid(user, &uid, &gid)) << user;
        EXPECT_EQ(std::stoul(pw[2]), uid) << user;
        EXPECT_EQ(std::stoul(pw[3]), gid) << user;
        EXPECT_EQ(user, textOf(username, uid));

        char home[512] = {};
        size_t len = sizeof(home);
        ASSERT_EQ(0, Sefo_get_uprof_home_dir(user, home, &len));
        EXPECT_EQ(pw[5], home);
        EXPECT_EQ(pw[5].size(), len);

        bool exists = false;
        EXPECT_EQ(0, Sefo_uprof_has_passwd(uid, &exists));
        EXPECT_TRUE(exists);
        exists = false;
        EXPECT_EQ(0, Sefo_uprof_has_passwd_by_uname(user, &exists));
        EXPECT_TRUE(exists);
    }
    for (const char* name : {"root", "daemon", "nogroup"}) {
        auto gr = getent("group", name);
        if (gr.size() < 3) {
            continue;
        }
        gid_t gid = 1;
        ASSERT_EQ(0, Sefo_uprof_get_gid(name, &gid)) << name;
        EXPECT_EQ(std::stoul(gr[2]), gid);
        EXPECT_EQ(name, textOf(groupname, gid));
        bool exists = false;
        EXPECT_EQ(0, Sefo_uprof_has_group(gid, &exists));
        EXPECT_TRUE(exists);
    }
}

TEST(Uprof, RealUserAndEmptyNameAnswerForTheRealUser) {
    auto pw = getent("passwd", std::to_string(getuid()));
    ASSERT_GE(pw.size(), 7u);
    char name[256] = {};
    size_t len = sizeof(name);
    ASSERT_EQ(0, Sefo_get_uprof_cur_uname(name, &len));
    EXPECT_EQ(pw[0], name);
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        char home[512] = {};
        len = sizeof(home);
        ASSERT_EQ(0, Sefo_get_uprof_home_dir(none, home, &len));
        EXPECT_EQ(pw[5], home);
    }
}

TEST(Uprof, CallerBufferProtocol) {
    const std::string name = getent("passwd", "0").at(0);
    // One byte too small: 1 and the size needed, nothing written.
    std::vector<char> buf(name.size(), 'x');
    size_t len = buf.size();
    EXPECT_EQ(1, Sefo_uprof_get_username(0, buf.data(), &len));
    EXPECT_EQ(name.size() + 1, len);
    EXPECT_EQ(std::string(name.size(), 'x'), std::string(buf.begin(), buf.end()));
    // The right size: 0 and the name's length, terminated.
    buf.assign(len, 'x');
    EXPECT_EQ(0, Sefo_uprof_get_username(0, buf.data(), &len));
    EXPECT_EQ(name.size(), len);
    EXPECT_STREQ(name.c_str(), buf.data());
    // Sizing without a buffer, for every text lookup.
    len = 1000;
    EXPECT_EQ(1, Sefo_get_uprof_cur_uname(nullptr, &len));
    len = 1000;
    EXPECT_EQ(1, Sefo_get_uprof_home_dir("root", nullptr, &len));
    EXPECT_EQ(getent("passwd", "root").at(5).size() + 1, len);
    len = 0;
    EXPECT_EQ(1, Sefo_uprof_get_groupname(0, nullptr, &len));
    EXPECT_EQ(getent("group", "0").at(0).size() + 1, len);
}

TEST(Uprof, MissingEntriesAndMissingArguments) {
    const unsigned id = unusedId();
    bool exists = true;
    EXPECT_EQ(0, Sefo_uprof_has_passwd(id, &exists));
    EXPECT_FALSE(exists);
    exists = true;
    EXPECT_EQ(0, Sefo_uprof_has_group(id, &exists));
    EXPECT_FALSE(exists);
    exists = true;
    EXPECT_EQ(0, Sefo_uprof_has_passwd_by_uname("no-such-user-zq", &exists));
    EXPECT_FALSE(exists);

    char buf[64];
    size_t len = sizeof(buf);
    uid_t uid = 0;
    gid_t gid = 0;
    EXPECT_EQ(-1, Sefo_uprof_get_username(id, buf, &len));
    EXPECT_EQ(-1, Sefo_uprof_get_groupname(id, buf, &len));
    EXPECT_EQ(-1, Sefo_get_uprof_home_dir("no-such-user-zq", buf, &len));
    EXPECT_EQ(-1, Sefo_uprof_get_uid("no-such-user-zq", &uid, &gid));
    EXPECT_EQ(-1, Sefo_uprof_get_gid("no-such-group-zq", &gid));

    EXPECT_EQ(-1, Sefo_get_uprof_home_dir("root", buf, nullptr));
    EXPECT_EQ(-1, Sefo_get_uprof_cur_uname(buf, nullptr));
    EXPECT_EQ(-1, Sefo_uprof_get_username(0, buf, nullptr));
    EXPECT_EQ(-1, Sefo_uprof_get_groupname(0, buf, nullptr));
    EXPECT_EQ(-1, Sefo_uprof_has_passwd(0, nullptr));
    EXPECT_EQ(-1, Sefo_uprof_has_passwd_by_uname(nullptr, &exists));
    EXPECT_EQ(-1, Sefo_uprof_has_group(0, nullptr));
    EXPECT_EQ(-1, Sefo_uprof_get_uid(nullptr, &uid, &gid));
    EXPECT_EQ(-1, Sefo_uprof_get_uid("root", nullptr, &gid));
    EXPECT_EQ(-1, Sefo_uprof_get_gid(nullptr, &gid));
    EXPECT_EQ(-1, Sefo_uprof_lookup_nobody(true, nullptr, &gid));
    int count = 4;
    EXPECT_EQ(-1, Sefo_uprof_get_groups(nullptr, 0, nullptr, &count));
    EXPECT_EQ(-1, Sefo_uprof_get_groups("root", 0, nullptr, &count));
}

TEST(Uprof, GroupListAgreesWithId) {
    auto r = zyrtest::runCommand({"id", "-G", "root"});
    ASSERT_EQ(0, r.status);
    std::set<gid_t> expected;
    std::stringstream ss(r.out);
    unsigned g;
    while (ss >> g) {
        expected.insert(g);
    }
    // Too small: -1 and the number needed; then the whole list.
    int count = 0;
    EXPECT_EQ(-1, Sefo_uprof_get_groups("root", 0, nullptr, &count));
    EXPECT_EQ(static_cast<int>(expected.size()), count);
    std::vector<gid_t> groups(count);
    ASSERT_EQ(0, Sefo_uprof_get_groups("root", 0, groups.data(), &count));
    EXPECT_EQ(expected, std::set<gid_t>(groups.begin(), groups.begin() + count));
}

TEST(Uprof, LookupNobody) {
    auto pw = getent("passwd", "nobody");
    if (pw.size() < 7) {
        GTEST_SKIP() << "no user nobody";
    }
    // The id of interest already set: nothing changes.
    uid_t uid = 42;
    gid_t gid = 0;
    EXPECT_EQ(0, Sefo_uprof_lookup_nobody(true, &uid, &gid));
    EXPECT_EQ(42u, uid);
    EXPECT_EQ(0u, gid);
    // Still 0: both ids of "nobody" are stored.
    uid = 0;
    gid = 7;
    EXPECT_EQ(0, Sefo_uprof_lookup_nobody(true, &uid, &gid));
    EXPECT_EQ(std::stoul(pw[2]), uid);
    EXPECT_EQ(std::stoul(pw[3]), gid);
    uid = 5;
    gid = 0;
    EXPECT_EQ(0, Sefo_uprof_lookup_nobody(false, &uid, &gid));
    EXPECT_EQ(std::stoul(pw[2]), uid);
    EXPECT_EQ(std::stoul(pw[3]), gid);
}

}  // namespace

namespace {

// A group entry larger than the first work buffer (many members) is still
// found. The child sees its own /etc/group through a private bind mount.
TEST(Uprof, LargeGroupEntryIsFound) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root for a private mount";
    }
    zyrtest::TempDir dir;
    std::string members;
    for (int i = 0; i < 2000; ++i) {
        members += (i ? "," : "") + std::string("member") + std::to_string(i);
    }
    const std::string groupFile = dir.write("group", "root:x:0:\nzqbig:x:3999999300:" + members + "\n");
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(groupFile.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) {
            _exit(77);
        }
        char name[64] = {};
        size_t len = sizeof(name);
        if (Sefo_uprof_get_groupname(3999999300u, name, &len) != 0 || std::string(name) != "zqbig") _exit(1);
        gid_t gid = 0;
        if (Sefo_uprof_get_gid("zqbig", &gid) != 0 || gid != 3999999300u) _exit(2);
        bool exists = false;
        if (Sefo_uprof_has_group(3999999300u, &exists) != 0 || !exists) _exit(3);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no private mount namespace here";
    }
    EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
