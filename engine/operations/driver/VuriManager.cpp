/*
 * Keeps the shared state of one driver half and turns its changes into wake-ups and hook calls.
 * _setup reads the session driver first, since the directory, root and path checks go through that
 * pointer; _bind adds the adapter that abort and module control use. Load moves and reasons are
 * written under _lock and ring _changed, on which waitWhileLoading and waitForStop sleep. An abort
 * claims its reason under the lock and then calls the derived reset with the lock released.
 */
#include "engine/operations/driver/VuriManager.h"

#include <cerrno>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/halves/VuriSessionAdapter.h"
#include "engine/operations/driver/VuriRunner.h"
#include "engine/operations/driver/VuriSessionDriver.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::VuriManager";
}

VuriManager::~VuriManager() {
    _destruct();
}

// Drops the token and the identity and forgets the session driver and the adapter, which are not
// owned here; the directories, names and end points keep their text. Afterwards _checkSessDriver
// and _checkSessAdapter throw.
void VuriManager::_destruct() noexcept {
    std::lock_guard<std::mutex> guard(_lock);
    _arToken.reset();
    _userIdentity.reset();
    _state = LOAD_STATE_NONE_;
    _changed.notify_all();
    _protocolVersion = 0;
    _operationModuleControl = false;
    _finReceived = false;
    _finSent = false;
    _reasonNotified = 0;
    _reasonAborting = 0;
    _abortReason = 0;
    _reason = 0;
    _finishingClaimed = false;
    _converter = nullptr;
    _sessionDriver = nullptr;
    _adapter = nullptr;
}

// Load state.

VuriManager::LOAD_STATE VuriManager::_getState() const {
    return _state.load(std::memory_order_acquire);
}

void VuriManager::_move(LOAD_STATE from, LOAD_STATE to, const char* entry, Stamp& stamp, const char* clockFailure,
                        int32_t line) {
    std::lock_guard<std::mutex> guard(_lock);
    // A wrong starting state throws before the stamp or the state is touched: notifyLoaded on an
    // unloaded half finds 1 where it wants 2. The relaxed read is enough, as moves are made under
    // this lock.
    if (_state.load(std::memory_order_relaxed) != from) throw VuriException(CLAZZ, line, static_cast<uint16_t>(0));
    _SEFOLogDebug(CLAZZ, 0, line, "%s", entry);
    const int clock = ::gettimeofday(&stamp.when, nullptr);
    if (clock != 0) _SEFOLogInfo(CLAZZ, 0, line, clockFailure, clock);
    // Pairs with the acquire in _getState: a thread that reads the new state also sees what was
    // written before the move.
    _state.store(to, std::memory_order_release);
    _changed.notify_all();
}

bool VuriManager::waitWhileLoading(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(_lock);
    // wait_for returns the condition's own value, so the negation means still loading. With a
    // limit of 50 ms, a half loaded after 10 ms gives false then, one still loading at 50 ms gives
    // true, and one that is not loading gives false at once.
    return !_changed.wait_for(lock, limit,
                              [&] { return _state.load(std::memory_order_relaxed) != LOAD_STATE_LOADING_; });
}

bool VuriManager::waitForStop(std::chrono::steady_clock::duration limit, bool atUnloading) const {
    std::unique_lock<std::mutex> lock(_lock);
    return _changed.wait_for(lock, limit, [&] {
        // An abort reason needs no test of its own, since _setAbortReason fills _reason too. The
        // condition is tested before sleeping, so a stop that came earlier is not missed.
        return _reason != 0 || _reasonAborting != 0 ||
               (atUnloading && _state.load(std::memory_order_relaxed) == LOAD_STATE_UNLOADING_);
    });
}

void VuriManager::notifyLoading() {
    _move(LOAD_STATE_UNLOADED_, LOAD_STATE_LOADING_, "loading ...", _loadingStarted,
          "Getting a date and time when starting to load a driver was failed (%d).", __LINE__);
}

void VuriManager::notifyLoaded() {
    _move(LOAD_STATE_LOADING_, LOAD_STATE_LOADED_, "loaded.", _loadingFinished,
          "Getting a date and time when being finished for loading a driver was failed (%d).", __LINE__);
}

void VuriManager::notifyUnloading() {
    _move(LOAD_STATE_LOADED_, LOAD_STATE_UNLOADING_, "unloading ...", _unloadingStarted,
          "Getting a date and time when starting to unload a driver was failed (%d).", __LINE__);
}

void VuriManager::notifyUnloaded() {
    _move(LOAD_STATE_UNLOADING_, LOAD_STATE_UNLOADED_, "unloaded.", _unloadingFinished,
          "Getting a date and time when being finished for unloading a driver was failed (%d).", __LINE__);
}

// FIN.

void VuriManager::notifyFinReceived() {
    std::lock_guard<std::mutex> guard(_lock);
    _finReceived = true;
}

void VuriManager::notifyFinSent() {
    std::lock_guard<std::mutex> guard(_lock);
    _finSent = true;
}

bool VuriManager::_isFinReceived() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _finReceived;
}

bool VuriManager::_isFinSent() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _finSent;
}

// Reasons.

void VuriManager::_setReason(uint16_t reason) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_reason == 0) _reason = reason;
    _changed.notify_all();
}

void VuriManager::_setAbortReason(uint16_t reason) {
    std::lock_guard<std::mutex> guard(_lock);
    // The two fields are filled independently: with _reason already 3, an abort reason of 9 gives
    // _abortReason 9 and leaves _reason at 3.
    if (_abortReason == 0) _abortReason = reason;
    if (_reason == 0) _reason = reason;
    _changed.notify_all();
}

void VuriManager::_setReasonNotified(uint16_t reason) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_reasonNotified == 0) _reasonNotified = reason;
    if (_reason == 0) _reason = reason;
    _changed.notify_all();
}

bool VuriManager::_acquireToNotifyFinishing() {
    std::lock_guard<std::mutex> guard(_lock);
    // Test and set share one hold of the lock, so of two threads ending the half at the same time
    // just one gets true; the claim lasts until _destruct.
    if (_finishingClaimed) return false;
    _finishingClaimed = true;
    return true;
}

// Abort protocol. The reason aborting is claimed under the lock; the
// operation's reset request runs after it is released, since it reaches the
// session adapter, whose threads call back into this manager.

bool VuriManager::abort(uint16_t reason) {
    // Zero in _reasonAborting means that no abort is under way, so a claim made with it would not
    // keep a second abort out.
    if (reason == 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_reasonAborting != 0) return false;
        // A side that has closed its adapter has handed the session all it
        // had to send; the adapter would drop the reset, so the peer never
        // hears of the abort and ends the operation as it would have. The
        // abort changes nothing, and the outcome stays what the peer answers.
        if (_adapter != nullptr && _adapter->isClosedForFurtherRequests()) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "An abort came after everything was sent and was ignored (0x%04X).",
                         reason);
            return false;
        }
        _reasonAborting = reason;
        if (_reason == 0) _reason = reason;
        _changed.notify_all();
    }
    try {
        return _abortRequestReset(reason);
    } catch (const _zyr::proto::ZyrpException& e) {
        // A protocol error reaches the caller as VuriException with reason 0 and the cause passed
        // along. _reasonAborting stays claimed, so a later abort answers false.
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

void VuriManager::completeAbort(uint16_t reason) {
    if (reason == 0) return;
    // The reason is recorded before the hooks run, so they can read it through getAbortReason;
    // notifyFailure gets 0, the reason being stored already.
    _setAbortReason(reason);
    _onAbortCompleted();
    notifyFailure(0);
}

// Differs from completeAbort in the hook it calls; _reasonAborting stays untouched, as no reset is
// claimed here.
void VuriManager::setAbort(uint16_t reason) {
    if (reason == 0) return;
    _setAbortReason(reason);
    _onAbortSet();
    notifyFailure(0);
}

bool VuriManager::notifyModuleFinishedNormally(uint8_t moduleNumber) {
    // Tested before the adapter is looked up, so a half without module control gets false even
    // when no adapter is bound, where _checkSessAdapter would throw.
    if (!supportsOperationModuleControl()) return false;
    return _checkSessAdapter()->requestModuleFinished(moduleNumber);
}

// Set-up.

void VuriManager::_setup(_session::VuriSessionDriver* sessionDriver, const VuriProperties&, DOC_ACC_TYPE accessType) {
    if (sessionDriver == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Stored first, because _determineDirectories fetches the driver again through
    // _checkSessDriver. Nothing here takes _lock, so set-up must end before other threads use the
    // manager.
    _sessionDriver = sessionDriver;
    _protocolVersion = sessionDriver->getProtocolVersion();
    _operationModuleControl = _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
        _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_OP_MOD_CTRL_, _protocolVersion);
    sessionDriver->queryTransportEndPointDescription(_endPointProto, _endPointLocal, _endPointForeign);
    sessionDriver->queryLoginUsernameDescription(_loginUsername);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup %s Local %s Foreign %s User %s", _endPointProto.c_str(),
                  _endPointLocal.c_str(), _endPointForeign.c_str(), _loginUsername.c_str());
    _determineDirectories(accessType);
    // The token and the identity are made under the same condition; where it does not hold,
    // hasAccessRightsToken stays false and actAsUser does nothing.
    if (sessionDriver->isApplyUserPermission() && sessionDriver->hasUnixUserPermissioin()) {
        _arToken.reset(VuriAccessRightsToken::createInstance(sessionDriver->getUnixUserPermissioinUID(),
                                                             sessionDriver->getUnixUserPermissioinGID()));
        const uid_t uid = _arToken->getUID();
        const gid_t gid = _arToken->getGID();
        _userIdentity.emplace(uid, gid, _zyr::util::ZyruFileSystemIdentity::groupsOf(uid, gid));
    }
}

void VuriManager::actAsUser(_zyr::util::ZyruFileSystemIdentity::Scope& scope) const {
    if (!_userIdentity) return;
    try {
        scope.take(*_userIdentity);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Acting as the authenticated user was failed (%s).", e.what());
        throw VuriException(CLAZZ, __LINE__, &e, ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    }
}

void VuriManager::_determineDirectories(DOC_ACC_TYPE accessType) {
    if (_checkSessDriver()->isServer()) {
        _determineDirectoriesAsServer(accessType);
    } else {
        _determineDirectoriesAsClient(accessType);
    }
}

void VuriManager::_determineDirectoriesAsServer(DOC_ACC_TYPE) {
    _session::VuriSessionDriver* driver = _checkSessDriver();
    _username = driver->getUsername();
    _homeDirectory = driver->getUserHomeDirectory();
    _currentDirectory = driver->getWorkingDirectory();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_dirs_server user=%s, home=%s, cur_dir=%s.", _username.c_str(),
                  _homeDirectory.c_str(), _currentDirectory.c_str());
}

void VuriManager::_determineDirectoriesAsClient(DOC_ACC_TYPE) {
    // For a client just the working directory is read; the username and home directory stay as
    // they were, empty after construction.
    _currentDirectory = _checkSessDriver()->getWorkingDirectory();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_curdir_client done %s", _currentDirectory.c_str());
}

void VuriManager::_bind(_session::VuriSessionAdapter* adapter) {
    if (adapter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_adapter != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _adapter = adapter;
}

_session::VuriSessionDriver* VuriManager::_checkSessDriver() const {
    if (_sessionDriver == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _sessionDriver;
}

_session::VuriSessionAdapter* VuriManager::_checkSessAdapter() const {
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _adapter;
}

VuriAccessRightsToken* VuriManager::_checkArToken() const {
    if (_arToken == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _arToken.get();
}

VuriAccessRightsToken* VuriManager::getAccessRightsToken() const {
    return _arToken.get();
}

// Path access.

bool VuriManager::acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical) {
    // Goes through the virtual _acquire, so a derived manager can replace the check; the overload
    // with held asks the session driver directly and bypasses such an override.
    return _acquire(file, kind, reason, canonical);
}

bool VuriManager::acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical,
                          std::optional<VuriDocumentRoot::CheckedPath>& held,
                          const VuriDocumentRoot::ResolvedByCaller& resolved) {
    return _checkSessDriver()->acquire(file, kind, reason, canonical, held, resolved);
}

uint16_t VuriManager::reasonWithinRoots(const _zyr::_rt::ZyrFile& file, uint16_t reason) {
    if (!hasDocumentRoots()) return reason;
    DOC_RJT_REASON refused = VuriDocumentRoot::DOC_RJT_NONE_;
    try {
        // A read check serves as the probe. If it is granted, the caller's reason goes out
        // unchanged; if it is refused, only an out-of-roots refusal replaces that reason, and any
        // other refusal leaves it as given.
        if (acquire(file, VuriDocumentRoot::DOC_ACC_READ_, refused, false)) return reason;
    } catch (const VuriException&) {
        // Held by a root as written: the reason of what is, or is not, there.
        return reason;
    }
    return refused == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT : reason;
}

bool VuriManager::acquire(const _zyr::_rt::ZyrFile& source, const _zyr::_rt::ZyrFile& destination,
                          DOC_RJT_REASON& reason, bool canonical) {
    return _acquire(source, destination, reason, canonical);
}

int VuriManager::openBeneath(const _zyr::_rt::ZyrFile& file, int flags, mode_t mode, bool canonical) {
    return _checkSessDriver()->openBeneath(file, flags, mode, canonical);
}

bool VuriManager::hasDocumentRoots() const {
    return _checkSessDriver()->hasDocumentRoots();
}

VuriDocumentRoots* VuriManager::getDocumentRoots() const {
    return _checkSessDriver()->getDocumentRoots();
}

bool VuriManager::acquireOpenDirectory(int fd, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, std::string& granted) {
    if (!hasDocumentRoots()) return true;
    std::string where = VuriPathResolver::nameOfDescriptor(fd);
    if (where.empty()) {
        reason = VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
        return false;
    }
    // With granted at /srv/a, a directory still there passes without asking the roots; once
    // renamed to /srv/b, it is checked again.
    if (where == granted) return true;
    // The kernel's name is resolved already: it is not looked up again.
    const std::unique_ptr<_zyr::_rt::ZyrFile> directory(_zyr::_rt::ZyrFile::createInstance(where));
    std::optional<VuriDocumentRoot::CheckedPath> held;
    if (!acquire(*directory, kind, reason, false, held, [&] { return where; })) {
        // Set after the check, as the calls inside acquire may change errno.
        errno = EACCES;
        return false;
    }
    // Updated only on a grant, so a refused place is not remembered as granted. The move comes
    // after the check because the lambda reads where.
    granted = std::move(where);
    return true;
}

bool VuriManager::acquireMkdir(const _zyr::_rt::ZyrFile& file, DOC_RJT_REASON& reason, bool canonical) {
    // Making a directory adds an entry to its parent, so for /srv/a/new it is /srv/a that needs
    // write access.
    std::unique_ptr<_zyr::_rt::ZyrFile> parent(file.createParent());
    return acquire(*parent, VuriDocumentRoot::DOC_ACC_WRITE_, reason, canonical);
}

bool VuriManager::_acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical) {
    return _checkSessDriver()->acquire(file, kind, reason, canonical);
}

bool VuriManager::_acquire(const _zyr::_rt::ZyrFile& source, const _zyr::_rt::ZyrFile& destination,
                           DOC_RJT_REASON& reason, bool canonical) {
    return _checkSessDriver()->acquire(source, destination, reason, canonical);
}

}  // namespace _zyr::driver
