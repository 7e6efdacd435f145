#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/time.h>
#include <sys/types.h>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/runtime/process/ZyruFileSystemIdentity.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver::_session {
class VuriSessionAdapter;
class VuriSessionDriver;
}  // namespace _zyr::driver::_session

namespace _zyr::driver {

class VuriDocumentRoots;
class VuriModuleState;
class VuriProperties;
class VuriStringConverter;

// The state that all worker modules of one driver half share: the load
// state, the FIN flags, the reasons and the abort, the user and the
// directories, the protocol version, the access-rights token and the path
// checks; and the hooks through which the half reports its begin, its end
// and its failure. Each operation derives its manager and supplies the pure
// operations.
//
// The mutex guards what changes after set-up. It is never held while an
// operation's hook runs (the reset request of an abort, the abort's
// completion, the listeners), so a hook may call back into the manager or
// reach the session without deadlocking.
class VuriManager {
public:
    using DOC_ACC_TYPE = VuriDocumentRoot::DOC_ACC_TYPE;
    using DOC_RJT_REASON = VuriDocumentRoot::DOC_RJT_REASON;

    enum LOAD_STATE : uint8_t {
        LOAD_STATE_NONE_ = 0,
        LOAD_STATE_UNLOADED_ = 1,
        LOAD_STATE_LOADING_ = 2,
        LOAD_STATE_LOADED_ = 3,
        LOAD_STATE_UNLOADING_ = 4,
    };
    // The result a module reports to onModuleFinished.
    static constexpr uint8_t MODULE_RESULT_FINISHED_ = 127;
    static constexpr uint8_t MODULE_RESULT_ABORTED_ = 254;

    VuriManager() = default;
    VuriManager(const VuriManager&) = delete;
    VuriManager& operator=(const VuriManager&) = delete;
    virtual ~VuriManager();

    virtual bool isLoading() const { return _getState() == LOAD_STATE_LOADING_; }
    virtual bool isLoaded() const { return _getState() == LOAD_STATE_LOADED_; }
    virtual bool isUnloading() const { return _getState() == LOAD_STATE_UNLOADING_; }
    virtual bool isUnloaded() const { return _getState() == LOAD_STATE_UNLOADED_; }
    // Waits while the half is being loaded, at most the time given, and ends
    // as soon as its load state moves on; answers whether it is loading still.
    bool waitWhileLoading(std::chrono::milliseconds limit) const;
    // Waits at most the time given for the half to stop: a reason set or an
    // abort under way, with atUnloading its unloading too; answers whether
    // it has stopped. Each reason set rings the wait, so that a stop ends
    // it at once.
    bool waitForStop(std::chrono::steady_clock::duration limit, bool atUnloading) const;

    // Each moves one step: unloaded, loading, loaded, unloading, unloaded.
    // From any other state it throws VuriException with reason 0.
    virtual void notifyLoading();
    virtual void notifyLoaded();
    virtual void notifyUnloading();
    virtual void notifyUnloaded();

    virtual void notifyFinReceived();
    virtual void notifyFinSent();

    virtual void notifyBegin() = 0;
    virtual void notifyCompleted() = 0;
    virtual void notifyFailure(uint16_t reason) = 0;
    virtual void onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) = 0;
    // What the session adapter's module-FIN request answered; false when the
    // session does not support module control.
    virtual bool notifyModuleFinishedNormally(uint8_t moduleNumber);

    virtual uint16_t getReason() const { return _reason; }
    virtual uint16_t getReasonAborting() const { return _reasonAborting; }
    virtual uint16_t getAbortReason() const { return _abortReason; }
    virtual uint16_t getReasonNotified() const { return _reasonNotified; }

    // False when an abort is already under way or the adapter is closed
    // (the side has sent everything: the abort is ignored), else what the
    // operation's reset request answered. A zero reason throws
    // SefoIllegalArgumentException.
    virtual bool abort(uint16_t reason);
    // The peer answered the reset.
    virtual void completeAbort(uint16_t reason);
    virtual void failAbort(uint16_t) {}
    // The abort is imposed without a reset exchange.
    virtual void setAbort(uint16_t reason);

    virtual uint32_t getInitialHeaderBlockSize() const = 0;
    virtual uint32_t getMaximumHeaderBlockSize() const = 0;

    virtual const std::string& getUsername() const { return _username; }
    virtual const std::string& getCurrentDirectory() const { return _currentDirectory; }
    virtual const std::string& getHomeDirectory() const { return _homeDirectory; }

    virtual bool isAvailableForInteraction() const = 0;
    virtual bool isUsingSessionSecurity() const = 0;
    virtual bool isUsingPrivilegeSeparation() const = 0;

    virtual uint8_t getProtocolVersion() const { return _protocolVersion; }
    virtual bool supportsOperationModuleControl() const { return _supportsOperationModuleControl(); }
    virtual bool hasAccessRightsToken() const { return _arToken != nullptr; }
    virtual VuriAccessRightsToken* getAccessRightsToken() const;
    // Gives the calling thread the file-system identity of the user the
    // access-rights token names, with the user's groups, so that the kernel
    // lets the half's file calls do only what that user may; nothing
    // without a token. A thread of the half takes it before its first file
    // call. One the process cannot take throws VuriException with 0xA003.
    void actAsUser(_zyr::util::ZyruFileSystemIdentity::Scope& scope) const;

    // True when the session's document roots grant the access; otherwise
    // the rejection is filled in.
    virtual bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical);
    // The same with where the file lies kept in held, for further checks of
    // the same file (VuriDocumentRoots), and resolved asked first where
    // the file lies.
    bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical,
                 std::optional<VuriDocumentRoot::CheckedPath>& held,
                 const VuriDocumentRoot::ResolvedByCaller& resolved = {});
    // The check of a directory open as fd where it lies now, by the
    // kernel's name of it, so that one moved out of the roots since it was
    // reached is refused (reason 1, as one removed meanwhile); true
    // without roots. granted keeps the place last granted for the same
    // directory: while the kernel names it so, the roots are not asked
    // again. A directory too deep for the kernel to name is refused so
    // too, with errno ENAMETOOLONG (EACCES for any other refusal), for the
    // caller to tell it by its length.
    bool acquireOpenDirectory(int fd, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, std::string& granted);
    // The reason to give for a file the peer named that is not there, or
    // that is no folder where one is wanted: the roots' refusal where it
    // would lie outside them, so that the peer learns nothing of what
    // exists there; else reason.
    uint16_t reasonWithinRoots(const _zyr::_rt::ZyrFile& file, uint16_t reason);
    // Write access to the directory the new directory goes into.
    virtual bool acquireMkdir(const _zyr::_rt::ZyrFile& file, DOC_RJT_REASON& reason, bool canonical);
    virtual bool acquire(const _zyr::_rt::ZyrFile& source, const _zyr::_rt::ZyrFile& destination,
                         DOC_RJT_REASON& reason, bool canonical);
    // Opens a granted file beneath its document root, so that nothing
    // swapped in after the check leads outside it; the descriptor is the
    // caller's.
    virtual int openBeneath(const _zyr::_rt::ZyrFile& file, int flags, mode_t mode, bool canonical);
    // Whether the session's document roots bound the paths (none: every
    // path is the user's own).
    virtual bool hasDocumentRoots() const;
    // The session's document roots, null when there are none; the session
    // keeps them.
    VuriDocumentRoots* getDocumentRoots() const;

    virtual LOAD_STATE _getState() const;
    virtual bool _isFinReceived() const;
    virtual bool _isFinSent() const;
    virtual void _setStringConverter(const VuriStringConverter* converter) { _converter = converter; }

    // Locked; the first non-zero value wins, and the abort and notified
    // reasons also become the overall reason when it is still 0.
    virtual void _setReason(uint16_t reason);
    virtual void _setAbortReason(uint16_t reason);
    virtual void _setReasonNotified(uint16_t reason);

    const std::string& getTransportEndPointProto() const { return _endPointProto; }
    const std::string& getTransportEndPointLocal() const { return _endPointLocal; }
    const std::string& getTransportEndPointForeign() const { return _endPointForeign; }
    const std::string& getLoginUsername() const { return _loginUsername; }

protected:
    virtual bool _abortRequestReset(uint16_t reason) = 0;
    virtual void _onAbortCompleted() = 0;
    virtual void _onAbortSet() = 0;

    virtual void __setReason(uint16_t reason) { _reason = reason; }
    virtual void __setAbortReason(uint16_t reason) { _abortReason = reason; }
    virtual void __setReasonNotified(uint16_t reason) { _reasonNotified = reason; }

    // True to the first caller only.
    virtual bool _acquireToNotifyFinishing();

    // Reads the session: protocol version and module control, the transport
    // and login descriptions, the directories and, where the session applies
    // a UNIX identity, the access-rights token.
    virtual void _setup(_session::VuriSessionDriver* sessionDriver, const VuriProperties& properties,
                        DOC_ACC_TYPE accessType);
    virtual bool _acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical);
    virtual bool _acquire(const _zyr::_rt::ZyrFile& source, const _zyr::_rt::ZyrFile& destination,
                          DOC_RJT_REASON& reason, bool canonical);
    // Binds the session adapter once: null throws SefoNullPointerException,
    // a second adapter SefoIllegalStateException.
    virtual void _bind(_session::VuriSessionAdapter* adapter);
    virtual void _setSessionAdapter(_session::VuriSessionAdapter* adapter) { _adapter = adapter; }
    virtual bool _supportsOperationModuleControl() const { return _operationModuleControl; }

    void _setupDocumentRoots(DOC_ACC_TYPE accessType) { _determineDirectories(accessType); }
    void _determineDirectories(DOC_ACC_TYPE accessType);
    void _determineDirectoriesAsServer(DOC_ACC_TYPE accessType);
    void _determineDirectoriesAsClient(DOC_ACC_TYPE accessType);
    _session::VuriSessionDriver* _checkSessDriver() const;
    _session::VuriSessionAdapter* _checkSessAdapter() const;
    VuriAccessRightsToken* _checkArToken() const;
    void _destruct() noexcept;

private:
    struct Stamp {
        timeval when{};
    };
    void _move(LOAD_STATE from, LOAD_STATE to, const char* entry, Stamp& stamp, const char* clockFailure, int32_t line);

    mutable std::mutex _lock;
    // Moved under _lock; read without it, since every step of every module
    // of the half asks whether the half is loaded. Each move, and each
    // reason set, rings _changed for the waits of waitWhileLoading and
    // waitForStop.
    std::atomic<LOAD_STATE> _state{LOAD_STATE_UNLOADED_};
    mutable std::condition_variable _changed;
    Stamp _loadingStarted;
    Stamp _loadingFinished;
    Stamp _unloadingStarted;
    Stamp _unloadingFinished;
    bool _finReceived = false;
    bool _finSent = false;
    std::atomic<uint16_t> _reasonNotified{0};
    std::atomic<uint16_t> _reasonAborting{0};
    std::atomic<uint16_t> _abortReason{0};
    std::atomic<uint16_t> _reason{0};
    bool _finishingClaimed = false;
    const VuriStringConverter* _converter = nullptr;
    _session::VuriSessionDriver* _sessionDriver = nullptr;
    std::string _username;
    std::string _currentDirectory;
    std::string _homeDirectory;
    uint8_t _protocolVersion = 0;
    bool _operationModuleControl = false;
    std::unique_ptr<VuriAccessRightsToken> _arToken;
    std::optional<_zyr::util::ZyruFileSystemIdentity> _userIdentity;  // the token's user's
    std::string _endPointProto;
    std::string _endPointLocal;
    std::string _endPointForeign;
    std::string _loginUsername;
    _session::VuriSessionAdapter* _adapter = nullptr;
};

}  // namespace _zyr::driver
