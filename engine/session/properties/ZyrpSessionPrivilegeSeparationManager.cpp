#include "engine/session/properties/ZyrpSessionPrivilegeSeparationManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/session/properties/ZyrpEnvironmentVariableModifier.h"
#include "engine/session/channels/ZyrpSessionChannelInfo.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"

namespace _zyr::proto {

namespace {

const char* const CLAZZ = "_zyr::proto::ZyrpSessionPrivilegeSeparationManager";
// The result of a modifier whose name the allow-list does not permit; the
// same number on every platform the peer may run on.
const uint16_t NOT_PERMITTED = EPERM;

void checkFound(int rc, bool exists, const std::string& what, uint32_t id, int32_t line) {
    const std::string tail = " (" + what + " : " + std::to_string(id) + ").";
    if (rc != 0) throw sefo::_rt::SefoSecurityException(CLAZZ, line, "Finding the target user was failed" + tail);
    if (!exists) {
        const std::string kind = what == "UID" ? "user" : "group";
        throw sefo::_rt::SefoSecurityException(CLAZZ, line, "The target " + kind + " is not found" + tail);
    }
}

}  // namespace

void ZyrpSessionPrivilegeSeparationManager::init(ZyrpSessionProperties* properties,
                                                 ZyrpSessionChannelInfo* sessionHandler) {
    if (properties == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_properties != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (sessionHandler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_sessionHandler != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _properties = properties;
    _sessionHandler = sessionHandler;
}

bool ZyrpSessionPrivilegeSeparationManager::isPrivileged() const {
    const uid_t euid = ::geteuid();
    const uid_t ruid = ::getuid();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_privileged %d, %u, %u", _identityChanged ? 1 : 0, unsigned(euid),
                  unsigned(ruid));
    return _identityChanged ? euid == 0 : ruid == 0;
}

void ZyrpSessionPrivilegeSeparationManager::applyAccessRights() {
    if (_properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const ZyrpSessionProperties& properties = *_properties;
    uint32_t uid = 0;
    uint32_t gid = 0;
    security::ZyrpPrivilegeSeparationUmask umask;
    std::unique_ptr<sefo::_rt::SefoUserSecurityContext> context;
    if (properties.isRequireAuth()) {
        if (!properties.hasUnixUserPermissioin()) {
            throw _zyr::auth::ZyrsaAuthException(
                CLAZZ, __LINE__, "User session dose not hold information of UNIX user permission required to apply.");
        }
        uid = properties.getUnixUserPermissioinUID();
        gid = properties.getUnixUserPermissioinGID();
        if (_zyr::_rt::ZyrSystem::canPrivilegeSeparationWithoutSupplementalGroup()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_access_rights supp_groups_not_aware [by_system_conf].");
            context.reset(sefo::_rt::SefoUserSecurityContext::createInstance(uid, gid, 0, nullptr, false, ""));
        } else {
            std::vector<uint32_t> groups(properties.getUnixUserPermissioinNumGroups());
            for (size_t i = 0; i < groups.size(); ++i) groups[i] = properties.getUnixUserPermissioinGroup(i);
            context.reset(sefo::_rt::SefoUserSecurityContext::createInstance(
                uid, gid, static_cast<int32_t>(groups.size()), groups.data(),
                properties.getUnixUserPermissioinLookupGroups(), properties.getUnixUserPermissionUsername()));
        }
        if (properties.getUmask().isAvailable()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_access_rights user_umask.");
            umask = properties.getUmask();
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_access_rights user_default_umask.");
            umask.load(USER_DEFAULT_UMASK_);
        }
    } else {
        const std::string& user = properties.getPrivilegeSeparationUser();
        if (user.empty()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_access_rights skipped [no_euid_egid_changed].");
            return;
        }
        uid_t userId = 0;
        gid_t groupId = 0;
        if (::Sefo_uprof_get_uid(user.c_str(), &userId, &groupId) != 0) {
            throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__);
        }
        uid = userId;
        gid = groupId;
        context.reset(sefo::_rt::SefoUserSecurityContext::createInstance(uid, gid));
        if (properties.getUmaskAnonymous().isAvailable()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_access_rights anonymous_umask.");
            umask = properties.getUmaskAnonymous();
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_access_rights anonymous_default_umask.");
            umask.load(ANONYMOUS_DEFAULT_UMASK_);
        }
    }
    if (!context) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _performPrivilegeSeparation(uid, gid, umask, *context);
    _performEnvironmentVariableModification();
}

void ZyrpSessionPrivilegeSeparationManager::_performPrivilegeSeparation(
    uint32_t uid, uint32_t gid, const security::ZyrpPrivilegeSeparationUmask& umask,
    const sefo::_rt::SefoUserSecurityContext& context) {
    if (!umask.hasUmask()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    bool exists = false;
    int rc = ::Sefo_uprof_has_passwd(uid, &exists);
    checkFound(rc, exists, "UID", uid, __LINE__);
    exists = false;
    rc = ::Sefo_uprof_has_group(gid, &exists);
    checkFound(rc, exists, "GID", gid, __LINE__);
    if (!_zyr::_rt::ZyrSystem::canPrivilegeSeparationByUID(uid)) {
        throw sefo::_rt::SefoSecurityException(
            CLAZZ, __LINE__,
            "The target user is a UID less than minimum one which are permitted (UID : " + std::to_string(uid) + ").");
    }
    if (!_zyr::_rt::ZyrSystem::canPrivilegeSeparationByGID(gid)) {
        throw sefo::_rt::SefoSecurityException(
            CLAZZ, __LINE__,
            "The target group is a GID less than minimum one which are permitted (GID : " + std::to_string(gid) + ").");
    }
    const ZyrpSavedIdentity before = ZyrpSavedIdentity::capture();
    bool changed = false;
    if (before.getUid() != uid || before.getGid() != gid) {
        try {
            context.applyToProcess();
        } catch (...) {
            // Never stay half-switched: put the identity of before back.
            try {
                before.restore(CLAZZ);
            } catch (const sefo::_rt::SefoException& e) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "Restoring the identity after a failed switch was failed. %s",
                             e.what());
            }
            throw;
        }
        changed = true;
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_psep no_change.");
    }
    _identityChanged = changed;
    const uint16_t value = umask.getUmask();
    const uint16_t previous = static_cast<uint16_t>(::umask(value));
    ::Sefo_umask_save_given(value);
    _properties->setUmaskApplied(umask);
    if (!umask.isStandard()) {
        ::Sefo_umask_set_extras(umask.hasFileUmask() ? umask.getFileUmask() : 0,
                                umask.hasDirectoryUmask() ? umask.getDirectoryUmask() : 0);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_psep extra_umask %s", umask.toString().c_str());
    }
    _umaskApplied = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_psep new_euid_egid_umask %u/%u[%d], %04o => %04o[%d].", uid, gid,
                  changed ? 1 : 0, unsigned(previous), unsigned(value), 1);
    _saved = before;
    _savedUmask = previous;
    _onPrivilegeSeparationPerformed();
}

void ZyrpSessionPrivilegeSeparationManager::_performEnvironmentVariableModification() {
    if (_properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrpEnvironmentVariableModifierSet& modifiers = _properties->getEnvironmentVariableModifierSet();
    if (!modifiers.isInitialized() || !modifiers.isFixed() || modifiers.isResponse()) return;
    const ZyrpEnvironmentVariableAllowList& allowed = _properties->getEnvironmentVariableAllowList();
    ZyrpEnvironmentVariableModifierSet& results = _properties->getEnvironmentVariableModifierSetAsResponse();
    results.init(true);
    modifiers.resetIterator();
    while (modifiers.hasNext()) {
        uint8_t command = 0;
        bool overwrite = false;
        std::string name;
        std::string value;
        uint16_t error = 0;
        modifiers.next(command, overwrite, name, value, error);
        const bool permitted = allowed.permits(name);
        // Values are never logged and never handed back to the peer.
        switch (command) {
            case ZyrpEnvironmentVariableModifier::CMD_SET_:
                error = !permitted                                                      ? NOT_PERMITTED
                        : ::setenv(name.c_str(), value.c_str(), overwrite ? 1 : 0) != 0 ? uint16_t(errno)
                                                                                        : 0;
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_env_modifier setenv error=%u, name=%s", unsigned(error),
                              name.c_str());
                results.add(command, overwrite, name, "", error);
                break;
            case ZyrpEnvironmentVariableModifier::CMD_REMOVE_:
                error = !permitted ? NOT_PERMITTED : ::unsetenv(name.c_str()) != 0 ? uint16_t(errno) : 0;
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_env_modifier unsetenv error=%u, name=%s", unsigned(error),
                              name.c_str());
                results.add(command, overwrite, name, "", error);
                break;
            case ZyrpEnvironmentVariableModifier::CMD_READ_:
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_env_modifier getenv name=%s", name.c_str());
                results.add(command, overwrite, name, "", permitted ? 0 : NOT_PERMITTED);
                break;
            default:
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unknown command of environment variable modifier.");
                break;
        }
    }
    results.fix();
}

bool ZyrpSessionPrivilegeSeparationManager::revertAccessRights() {
    return _revertPrivilegeSeparation();
}

bool ZyrpSessionPrivilegeSeparationManager::_revertPrivilegeSeparation() {
    if (_identityChanged || _umaskApplied) {
        if (_identityChanged) _saved.restore(CLAZZ);
        const uint16_t replaced = _umaskApplied ? static_cast<uint16_t>(::umask(_savedUmask)) : 0;
        if (_umaskApplied) _restoreUmask();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "revert_psep reverted_euid_egid_umask %u/%u[%d], %04o => %04o[%d].",
                      unsigned(_saved.getUid()), unsigned(_saved.getGid()), _identityChanged ? 1 : 0,
                      unsigned(replaced), unsigned(_savedUmask), _umaskApplied ? 1 : 0);
    }
    return _onPrivilegeSeparationReverted();
}

void ZyrpSessionPrivilegeSeparationManager::_restoreUmask() {
    // The umask-aware file creation reports the process umask again and
    // drops the user's extra masks.
    ::Sefo_umask_save_given(_savedUmask);
    ::Sefo_umask_clear_extras();
}

void ZyrpSessionPrivilegeSeparationManager::createPerformProcessSeparation(pid_t*, int32_t, int32_t, int32_t, bool,
                                                                           bool) {
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

bool ZyrpSessionPrivilegeSeparationManager::onProcessSeparationFinished() {
    if (_requireUNSOCK()) _openUNSOCKAsIpcIOFilterToBindSecondaryChannels();
    _processSeparationPerforming = false;
    _processSeparationPerformed = true;
    return false;
}

int32_t ZyrpSessionPrivilegeSeparationManager::waitForProcessTerminated() {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No separated process to wait for.");
}

_zyr::ipc::ZyrInterProcessIOFilter* ZyrpSessionPrivilegeSeparationManager::acquireIpcIOFilter() {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrpSessionPrivilegeSeparationManager::releaseIpcIOFilter() {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrpSessionPrivilegeSeparationManager::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpSessionPrivilegeSeparationManager::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

bool ZyrpSessionPrivilegeSeparationManager::_requireUNSOCK() const {
    if (_sessionHandler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _sessionHandler->hasSecondaryChannelCluster();
}

bool ZyrpSessionPrivilegeSeparationManager::_onPrivilegeSeparationPerformed() {
    if (_requireUNSOCK()) _createUNSOCK();
    return false;
}

bool ZyrpSessionPrivilegeSeparationManager::_onPrivilegeSeparationReverted() {
    if (_requireUNSOCK()) _unlinkUNSOCK();
    return false;
}

void ZyrpSessionPrivilegeSeparationManager::_createUNSOCK() {
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

void ZyrpSessionPrivilegeSeparationManager::_unlinkUNSOCK() {
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

void ZyrpSessionPrivilegeSeparationManager::_openUNSOCKAsIpcIOFilterToBindSecondaryChannels() {
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto
