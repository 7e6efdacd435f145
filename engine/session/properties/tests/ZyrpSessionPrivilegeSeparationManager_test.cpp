#include <gtest/gtest.h>

#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/session/properties/ZyrpEnvironmentVariableModifier.h"
#include "engine/session/channels/ZyrpSessionChannelInfo.h"
#include "engine/session/properties/ZyrpSessionPrivilegeSeparationManager.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/ChildProcess.h"

namespace {

using _zyr::_rt::ZyrSystem;
using _zyr::proto::ZyrpEnvironmentVariableModifier;
using _zyr::proto::ZyrpSessionChannelInfo;
using _zyr::proto::ZyrpSessionPrivilegeSeparationManager;
using _zyr::proto::ZyrpSessionProperties;
using _zyr::proto::security::ZyrpPrivilegeSeparationUmask;

class Channels : public ZyrpSessionChannelInfo {
public:
    explicit Channels(bool secondary = false) : _secondary(secondary) {}
    bool hasSecondaryChannelCluster() const override { return _secondary; }

private:
    bool _secondary;
};

// Daemon mode with the given minimum ids, as an accepting server runs.
void becomeDaemon(uint32_t minimumUid, uint32_t minimumGid, bool withoutSupplementaryGroups = false) {
    ZyrSystem::__init(true);
    ZyrSystem::setup(0, 0, false);
    ZyrSystem::_getInstance()->_setup(0, 0, false, minimumUid, minimumGid, false, false, true,
                                      withoutSupplementaryGroups, "", -1, false);
}

std::vector<gid_t> groupsNow() {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    std::sort(groups.begin(), groups.end());
    return groups;
}

mode_t umaskNow() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Requests from the peer: an allowed variable set and read, a variable that
// is not allowed and one that is never allowed.
void addModifiers(ZyrpSessionProperties& properties) {
    properties.getEnvironmentVariableAllowList().add("ZYR_PSEP_ALLOWED");
    properties.getEnvironmentVariableAllowList().add("PATH");
    auto& modifiers = properties.getEnvironmentVariableModifierSet();
    modifiers.init(false);
    modifiers.add(ZyrpEnvironmentVariableModifier::CMD_SET_, true, "ZYR_PSEP_ALLOWED", "v1", 0);
    modifiers.add(ZyrpEnvironmentVariableModifier::CMD_SET_, true, "ZYR_PSEP_OTHER", "v2", 0);
    modifiers.add(ZyrpEnvironmentVariableModifier::CMD_SET_, true, "PATH", "/tmp/evil", 0);
    modifiers.add(ZyrpEnvironmentVariableModifier::CMD_READ_, false, "ZYR_PSEP_ALLOWED", "", 0);
    modifiers.add(ZyrpEnvironmentVariableModifier::CMD_REMOVE_, false, "HOME", "", 0);
    modifiers.fix();
}

// 0 when the results and the environment show only the allowed change.
int checkModifiers(ZyrpSessionProperties& properties) {
    const char* allowed = ::getenv("ZYR_PSEP_ALLOWED");
    if (allowed == nullptr || std::string(allowed) != "v1") return 30;
    if (::getenv("ZYR_PSEP_OTHER") != nullptr) return 31;
    if (std::string(::getenv("PATH")) == "/tmp/evil") return 32;
    if (::getenv("HOME") == nullptr) return 33;
    auto& results = properties.getEnvironmentVariableModifierSetAsResponse();
    if (!results.isInitialized() || !results.isFixed() || !results.isResponse()) return 34;
    const std::vector<uint16_t> errors = {0, EPERM, EPERM, 0, EPERM};
    results.resetIterator();
    for (uint16_t expected : errors) {
        if (!results.hasNext()) return 35;
        uint8_t command;
        bool overwrite;
        std::string name, value;
        uint16_t error;
        results.next(command, overwrite, name, value, error);
        if (error != expected || !value.empty()) return 36;
    }
    return results.hasNext() ? 37 : 0;
}

#define REQUIRE_ROOT_AND_NOBODY(uid, gid)               \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root"; \
    if (!zyrtest::lookUpUser("nobody", uid, gid) || uid == 0 || gid == 0) GTEST_SKIP() << "no user nobody"

TEST(ZyrpSessionPrivilegeSeparationManager, InitAndTheEntryPointsThatAlwaysFail) {
    ZyrpSessionProperties properties;
    Channels channels;
    ZyrpSessionPrivilegeSeparationManager manager;
    EXPECT_THROW(manager.applyAccessRights(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager.requireIPCForSecondaryChannel(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager.init(nullptr, &channels), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(manager.init(&properties, nullptr), sefo::_rt::SefoNullPointerException);
    manager.init(&properties, &channels);
    EXPECT_THROW(manager.init(&properties, &channels), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(manager.isPrivileged(), ::getuid() == 0);
    EXPECT_FALSE(manager.requireIPCForSecondaryChannel());
    pid_t pid = 0;
    EXPECT_THROW(manager.createPerformProcessSeparation(&pid, 0, 0, 0, false, false), sefo::_rt::SefoStdException);
    EXPECT_THROW(manager.waitForProcessTerminated(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager.acquireIpcIOFilter(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager.releaseIpcIOFilter(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_EQ(manager.getIpcIOFilter(), nullptr);
    EXPECT_TRUE(manager.isIpcIOClosed());
    EXPECT_FALSE(manager.onProcessSeparationFinished());
    EXPECT_TRUE(manager.isProcessSeparationPerformed());

    ZyrpSessionProperties other;
    Channels secondary(true);
    ZyrpSessionPrivilegeSeparationManager withSecondary;
    withSecondary.init(&other, &secondary);
    EXPECT_THROW(withSecondary.onProcessSeparationFinished(), sefo::_rt::SefoStdException);
}

// Refusals that come before anything changes; no root needed, and the
// child shows that nothing changed.
TEST(ZyrpSessionPrivilegeSeparationManager, TargetsAreCheckedBeforeAnythingChanges) {
    struct Case {
        const char* name;
        bool daemon;
        bool auth;
        bool permission;
        uint32_t uid;
        const char* privilegeUser;
        int expected;         // 1 auth exception, 2 security exception
        std::string message;  // empty: any
    };
    const uint32_t me = ::geteuid();
    const std::vector<Case> cases = {
        {"outside daemon mode", false, true, true, me, "", 2,
         "The target user is a UID less than minimum one which are permitted (UID : " + std::to_string(me) + ")."},
        {"below the minimum", true, true, true, me, "", 2, ""},
        {"no such user id", true, true, true, 3999999, "", 2, "The target user is not found (UID : 3999999)."},
        {"no permission", true, true, false, me, "", 1,
         "User session dose not hold information of UNIX user permission required to apply."},
        {"no such privilege user", true, false, false, 0, "no-such-user-zyr-psep", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& message = c.message;
        EXPECT_EQ(zyrtest::inChild([&] {
                      if (c.daemon) becomeDaemon(me + 1, 0);
                      ::umask(077);
                      const uid_t euid = ::geteuid();
                      ZyrpSessionProperties properties;
                      properties.setRequireAuth(c.auth);
                      if (c.permission) properties.setUnixUserPermission(c.uid, ::getegid(), 0, nullptr, false, "");
                      properties.setPrivilegeSeparationUser(c.privilegeUser);
                      addModifiers(properties);
                      Channels channels;
                      ZyrpSessionPrivilegeSeparationManager manager;
                      manager.init(&properties, &channels);
                      int got = 0;
                      std::string what;
                      try {
                          manager.applyAccessRights();
                      } catch (const _zyr::auth::ZyrsaAuthException& e) {
                          got = 1;
                          what = e.getMessage();
                      } catch (const sefo::_rt::SefoSecurityException& e) {
                          got = 2;
                          what = e.getMessage();
                      }
                      if (got != c.expected) return 10 + got;
                      if (!message.empty() && what != message) {
                          std::fprintf(stderr, "%s\n", what.c_str());
                          return 20;
                      }
                      if (::geteuid() != euid || umaskNow() != 077) return 21;
                      if (properties.getEnvironmentVariableModifierSetAsResponse().isInitialized()) return 22;
                      return ::getenv("ZYR_PSEP_ALLOWED") == nullptr ? 0 : 23;
                  }),
                  0);
    }
}

TEST(ZyrpSessionPrivilegeSeparationManager, AnonymousWithoutUserChangesNothing) {
    EXPECT_EQ(zyrtest::inChild([] {
                  becomeDaemon(0, 0);
                  ::umask(077);
                  ZyrpSessionProperties properties;
                  addModifiers(properties);
                  Channels channels;
                  ZyrpSessionPrivilegeSeparationManager manager;
                  manager.init(&properties, &channels);
                  manager.applyAccessRights();
                  if (umaskNow() != 077 || properties.getUmaskApplied().isAvailable()) return 1;
                  if (properties.getEnvironmentVariableModifierSetAsResponse().isInitialized()) return 2;
                  manager.revertAccessRights();
                  return umaskNow() == 077 ? 0 : 3;
              }),
              0);
}

// The target is the identity in force already: only the umask and the
// environment change, and the revert gives back only the umask.
TEST(ZyrpSessionPrivilegeSeparationManager, TheSameIdentitySetsOnlyTheUmask) {
    EXPECT_EQ(zyrtest::inChild([] {
                  becomeDaemon(0, 0);
                  ::umask(077);
                  const std::vector<gid_t> groups = groupsNow();
                  ZyrpSessionProperties properties;
                  properties.setRequireAuth(true);
                  properties.setUnixUserPermission(::geteuid(), ::getegid(), 0, nullptr, false, "");
                  ZyrpPrivilegeSeparationUmask umask;
                  umask.load(027);
                  umask.setFileUmask(0111);
                  properties.setUmask(umask);
                  addModifiers(properties);
                  Channels channels;
                  ZyrpSessionPrivilegeSeparationManager manager;
                  manager.init(&properties, &channels);
                  manager.applyAccessRights();
                  if (umaskNow() != 027 || Sefo_umask_get() != 027) return 1;
                  if (!Sefo_umask_has_extra_fumask() || Sefo_umask_get_extra_fumask() != 0111) return 2;
                  if (properties.getUmaskApplied().getUmask() != 027) return 3;
                  if (groupsNow() != groups) return 4;
                  if (const int rc = checkModifiers(properties)) return rc;
                  manager.revertAccessRights();
                  if (umaskNow() != 077 || Sefo_umask_get() != 077 || Sefo_umask_has_extras()) return 5;
                  return groupsNow() == groups ? 0 : 6;
              }),
              0);
}

// As root: switch to an unprivileged user, then back. The way back starts
// from an unprivileged effective user and must still restore root's groups,
// group and user exactly.
TEST(ZyrpSessionPrivilegeSeparationManager, SwitchesToTheUserAndBack) {
    uid_t uid;
    gid_t gid;
    REQUIRE_ROOT_AND_NOBODY(uid, gid);
    struct Case {
        const char* name;
        bool auth;
        bool withoutSupplementaryGroups;
        mode_t umask;
        std::vector<gid_t> groups;
    };
    const std::vector<Case> cases = {
        {"authenticated, given groups", true, false, 022, {4, 24}},
        {"authenticated, groups not aware", true, true, 022, {}},
        {"anonymous", false, false, 002, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zyrtest::inChild([&] {
                      becomeDaemon(1, 1, c.withoutSupplementaryGroups);
                      const gid_t rootGroups[] = {0, 7};
                      if (::setgroups(2, rootGroups) != 0) return 2;
                      ::umask(077);
                      const std::vector<gid_t> before = groupsNow();
                      ZyrpSessionProperties properties;
                      properties.setRequireAuth(c.auth);
                      // More table entries than given: only the given ones count.
                      const uint32_t table[] = {4, 24, 0, 0};
                      properties.setUnixUserPermission(uid, gid, 2, table, false, "nobody");
                      properties.setPrivilegeSeparationUser("nobody");
                      addModifiers(properties);
                      Channels channels;
                      ZyrpSessionPrivilegeSeparationManager manager;
                      manager.init(&properties, &channels);
                      if (!manager.isPrivileged()) return 3;
                      manager.applyAccessRights();
                      if (::geteuid() != uid || ::getegid() != gid) return 4;
                      if (groupsNow() != c.groups) return 5;
                      if (umaskNow() != c.umask) return 6;
                      if (manager.isPrivileged()) return 7;
                      if (const int rc = checkModifiers(properties)) return rc;
                      manager.revertAccessRights();
                      if (::geteuid() != 0 || ::getegid() != 0 || groupsNow() != before) return 8;
                      if (umaskNow() != 077) return 9;
                      if (!manager.isPrivileged()) return 10;
                      // A second revert repeats the same steps.
                      manager.revertAccessRights();
                      return ::geteuid() == 0 && groupsNow() == before ? 0 : 11;
                  }),
                  0);
    }
}

// Takes the right to change user ids from the process, so that a switch
// fails after groups and group were already changed.
bool dropSetuidCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[CAP_TO_INDEX(CAP_SETUID)].effective &= ~CAP_TO_MASK(CAP_SETUID);
    data[CAP_TO_INDEX(CAP_SETUID)].permitted &= ~CAP_TO_MASK(CAP_SETUID);
    return ::syscall(SYS_capset, &header, data) == 0;
}

// A switch that fails half-way (groups and group changed, the user refused)
// leaves the process as it was.
TEST(ZyrpSessionPrivilegeSeparationManager, AFailedSwitchIsUndone) {
    uid_t uid;
    gid_t gid;
    REQUIRE_ROOT_AND_NOBODY(uid, gid);
    EXPECT_EQ(zyrtest::inChild([&] {
                  becomeDaemon(1, 1);
                  const gid_t rootGroups[] = {0, 7};
                  if (::setgroups(2, rootGroups) != 0) return 2;
                  ::umask(077);
                  const std::vector<gid_t> before = groupsNow();
                  ZyrpSessionProperties properties;
                  properties.setRequireAuth(true);
                  const uint32_t groups[] = {4};
                  properties.setUnixUserPermission(uid, gid, 1, groups, false, "nobody");
                  Channels channels;
                  ZyrpSessionPrivilegeSeparationManager manager;
                  manager.init(&properties, &channels);
                  if (!dropSetuidCapability()) return 6;
                  try {
                      manager.applyAccessRights();
                      return 3;
                  } catch (const sefo::_rt::SefoException&) {}
                  if (::geteuid() != 0 || ::getegid() != 0 || groupsNow() != before) return 4;
                  return umaskNow() == 077 ? 0 : 5;
              }),
              0);
}

}  // namespace
