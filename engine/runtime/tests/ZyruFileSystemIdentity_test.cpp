#include "engine/runtime/process/ZyruFileSystemIdentity.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sefo/rt/SefoSecurityException.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::util::ZyruFileSystemIdentity;

std::vector<gid_t> groupsNow() {
    std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    return groups;
}

struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
};

Owner ownerOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
    return {st.st_uid, st.st_gid};
}

// What a thread under the identity may do to root's files and what it
// makes, with the errors the kernel gives; each a bit of the answer, 0 when
// all is as it should be. lookElsewhere runs on a thread that was there
// before, while this one holds the identity, and answers that thread's
// file-system user and groups.
int actAsNobody(const std::string& dir, uid_t nobody, gid_t nogroup,
                const std::function<std::pair<uid_t, std::vector<gid_t>>()>& lookElsewhere) {
    int failures = 0;
    const std::string roots = dir + "/roots";
    ::close(::open(roots.c_str(), O_WRONLY | O_CREAT, 0644));
    const std::vector<gid_t> before = groupsNow();
    std::pair<uid_t, std::vector<gid_t>> elsewhere;
    {
        ZyruFileSystemIdentity::Scope asNobody;
        asNobody.take(ZyruFileSystemIdentity(nobody, nogroup, {nogroup}));
        // Taken again, it is a second take of the same scope.
        try {
            asNobody.take(ZyruFileSystemIdentity(nobody, nogroup, {nogroup}));
            failures |= 1;
        } catch (const std::exception&) {}
        // The process's other threads keep root and root's groups.
        elsewhere = lookElsewhere();
        errno = 0;
        if (::chown(roots.c_str(), nobody, nogroup) == 0 || errno != EPERM) failures |= 2;
        if (::chmod(roots.c_str(), 04755) == 0 || errno != EPERM) failures |= 4;
        if (::mknod((dir + "/disk").c_str(), S_IFBLK | 0644, makedev(1, 1)) == 0 || errno != EPERM) failures |= 8;
        const int made = ::open((dir + "/made").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (made < 0) failures |= 16;
        ::close(made);
        if (::mkdir((dir + "/folder").c_str(), 0755) != 0) failures |= 16;
        // A thread started meanwhile acts as nobody too.
        bool refusedThere = false;
        std::thread([&] { refusedThere = ::chown(roots.c_str(), nobody, nogroup) != 0; }).join();
        if (!refusedThere) failures |= 32;
    }
    if (elsewhere.first != 0 || elsewhere.second != before) failures |= 64;
    for (const char* name : {"made", "folder"}) {
        const Owner owner = ownerOf(dir + "/" + name);
        if (owner.uid != nobody || owner.gid != nogroup) failures |= 128;
    }
    // Back as root, the thread may give root's file away again.
    if (::chown(roots.c_str(), nobody, nogroup) != 0 || groupsNow() != before) failures |= 256;
    return failures;
}

TEST(ZyruFileSystemIdentityTest, AThreadActsWithTheUsersRightsAndTheOthersKeepTheirs) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", nobody, nogroup) || nobody == 0)
        GTEST_SKIP() << "needs root and the user nobody";
    zyrtest::TempDir work;
    const std::string dir = work.file("d");
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(work.file("").c_str(), 0755), 0);
    EXPECT_EQ(zyrtest::inChild([&] {
                  // This thread answers the worker's look from elsewhere.
                  std::promise<void> asked;
                  std::promise<std::pair<uid_t, std::vector<gid_t>>> answer;
                  int failures = -1;
                  std::thread worker([&] {
                      failures = actAsNobody(dir, nobody, nogroup, [&] {
                          asked.set_value();
                          return answer.get_future().get();
                      });
                  });
                  asked.get_future().get();
                  answer.set_value({static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))), groupsNow()});
                  worker.join();
                  if (failures != 0) std::fprintf(stderr, "failed checks 0x%x\n", unsigned(failures));
                  return failures == 0 ? 0 : 1;
              }),
              0);
}

// A process that may not act as another user gets a refusal and keeps its
// identity; one that is that user already changes nothing.
TEST(ZyruFileSystemIdentityTest, AnIdentityTheProcessCannotTakeIsRefused) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", nobody, nogroup) || nobody == 0)
        GTEST_SKIP() << "needs root and the user nobody";
    EXPECT_EQ(zyrtest::inChild([&] {
                  if (!zyrtest::becomeUser(nobody, nogroup)) return 1;
                  {
                      ZyruFileSystemIdentity::Scope same;
                      same.take(ZyruFileSystemIdentity(nobody, nogroup, {}));
                  }
                  ZyruFileSystemIdentity::Scope other;
                  try {
                      other.take(ZyruFileSystemIdentity(0, 0, {0}));
                      return 2;
                  } catch (const sefo::_rt::SefoSecurityException&) {}
                  const bool kept = ::setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(nobody) &&
                                    ::setfsgid(static_cast<gid_t>(-1)) == static_cast<int>(nogroup);
                  return kept ? 0 : 3;
              }),
              0);
}

TEST(ZyruFileSystemIdentityTest, TheGroupsOfAUserComeFromTheUserDatabase) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (!zyrtest::lookUpUser("nobody", nobody, nogroup)) GTEST_SKIP() << "no user nobody";
    const std::vector<gid_t> groups = ZyruFileSystemIdentity::groupsOf(nobody, nogroup);
    EXPECT_NE(std::find(groups.begin(), groups.end(), nogroup), groups.end());
    // A user the database does not know has its primary group alone.
    EXPECT_EQ(ZyruFileSystemIdentity::groupsOf(3999999, 3999998), std::vector<gid_t>({3999998}));
}

}  // namespace
