#pragma once

#include <sys/types.h>

#include <cstdint>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/protocol/security/ZyrpPrivilegeSeparationUmask.h"
#include "engine/session/properties/ZyrpSavedIdentity.h"

namespace sefo::_rt {
class SefoUserSecurityContext;
}

namespace _zyr::proto {

class ZyrpSessionChannelInfo;
class ZyrpSessionProperties;

// Gives the accepting side of one session the identity of its user once the
// user is authenticated (effective group, supplementary groups, effective
// user, umask and the environment changes the peer asked for) and takes it
// back when the session ends. The identity and the umask belong to the whole
// process; the session handler orders the calls.
//
// Whether an identity may be taken is the system object's decision: only in
// daemon mode and only for ids at or above its minimums.
//
// This system never separates a session into a process of its own, so the
// entry points of a process separation and of the UNIX socket that
// secondary channels would reach it through always fail.
class ZyrpSessionPrivilegeSeparationManager : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint16_t USER_DEFAULT_UMASK_ = 022;
    static constexpr uint16_t ANONYMOUS_DEFAULT_UMASK_ = 002;

    ZyrpSessionPrivilegeSeparationManager() = default;
    ZyrpSessionPrivilegeSeparationManager(const ZyrpSessionPrivilegeSeparationManager&) = delete;
    ZyrpSessionPrivilegeSeparationManager& operator=(const ZyrpSessionPrivilegeSeparationManager&) = delete;
    ~ZyrpSessionPrivilegeSeparationManager() override = default;

    // Both once, neither null (SefoNullPointerException; a second time
    // SefoIllegalStateException). Neither is owned.
    void init(ZyrpSessionProperties* properties, ZyrpSessionChannelInfo* sessionHandler);

    // Whether the process now runs as the superuser: the effective user
    // after a switch by this manager, the real user otherwise.
    bool isPrivileged() const;
    // Takes the authenticated user's identity (or, in an anonymous session,
    // the privilege-separation user's), the umask and the environment
    // changes. Every look-up and check comes before anything changes; a
    // switch that fails half-way is undone before its exception leaves.
    void applyAccessRights();
    // Gives the identity and the umask back and checks that the process has
    // exactly the saved identity again. Returns false.
    bool revertAccessRights();

    // Always SefoStdException: no process separation is started.
    void createPerformProcessSeparation(pid_t* processId, int32_t arg1, int32_t arg2, int32_t arg3, bool flag1,
                                        bool flag2);
    bool isProcessSeparationPerforming() const { return _processSeparationPerforming; }
    bool isProcessSeparationPerformed() const { return _processSeparationPerformed; }
    bool onProcessSeparationFinished();
    // No separated process is ever recorded: SefoIllegalStateException,
    // without waiting for any process.
    int32_t waitForProcessTerminated();

    bool requireIPCForSecondaryChannel() const { return _requireUNSOCK(); }
    // No process separation, so no filter: null, and acquiring or releasing
    // one is SefoIllegalStateException.
    _zyr::ipc::ZyrInterProcessIOFilter* getIpcIOFilter() const { return nullptr; }
    // No channel to a separated process is ever open.
    bool isIpcIOClosed() const { return true; }
    _zyr::ipc::ZyrInterProcessIOFilter* acquireIpcIOFilter();
    void releaseIpcIOFilter();

    // Refused: ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // Applies the environment modifiers of the properties (once they are
    // initialised as requests and fixed) for the names the properties'
    // allow-list permits, and records the results.
    void _performEnvironmentVariableModification();

private:
    void _performPrivilegeSeparation(uint32_t uid, uint32_t gid, const security::ZyrpPrivilegeSeparationUmask& umask,
                                     const sefo::_rt::SefoUserSecurityContext& context);
    bool _revertPrivilegeSeparation();
    void _restoreUmask();
    bool _requireUNSOCK() const;
    bool _onPrivilegeSeparationPerformed();
    bool _onPrivilegeSeparationReverted();
    [[noreturn]] void _createUNSOCK();
    [[noreturn]] void _unlinkUNSOCK();
    [[noreturn]] void _openUNSOCKAsIpcIOFilterToBindSecondaryChannels();

    bool _processSeparationPerforming = false;
    bool _processSeparationPerformed = false;
    bool _identityChanged = false;
    bool _umaskApplied = false;
    // The identity before the last switch.
    ZyrpSavedIdentity _saved;
    uint16_t _savedUmask = 0;
    ZyrpSessionProperties* _properties = nullptr;
    ZyrpSessionChannelInfo* _sessionHandler = nullptr;
};

}  // namespace _zyr::proto
