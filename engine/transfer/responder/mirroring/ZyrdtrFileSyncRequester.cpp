#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncRequester.h"

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFile.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = ZyrdtrFileSyncRequester::TAG_;
}

ZyrdtrFileSyncRequester::ZyrdtrFileSyncRequester() {
    _arriveBy(_arrived);
    _waiting.ringOnOffer(_arrived);
}

void ZyrdtrFileSyncRequester::setFinderState(ZyrdtModuleState* state) {
    _finderState = state;
    if (state != nullptr) state->addOnFinished([this] { _arrived.ring(); });
}

ZyrdtrFileSyncRequester::~ZyrdtrFileSyncRequester() {
    stop();
    join();
}

void ZyrdtrFileSyncRequester::setManager(ZyrdtrManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtrManager& ZyrdtrFileSyncRequester::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

ZyrdtrFileSyncRequester::ZyrpSessionResponder_& ZyrdtrFileSyncRequester::_session() const {
    if (_responder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_responder;
}

void ZyrdtrFileSyncRequester::setup() {
    ZyrdtrManager& manager = _manager();
    _waiting.setCapacity(QUEUE_CAPACITY_);
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteAfter())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdtrFileSyncRequester::start() {
    _startAs(TAG_);
}

uint8_t ZyrdtrFileSyncRequester::perform() {
    return _performFrameEnding(
        TAG_, _state, "You have a security error during requesting file synchronization", [this] { _endAborted(); },
        [this] { return _step(); });
}

void ZyrdtrFileSyncRequester::_endAborted() {
    ZyrpSessionResponder_& session = _session();
    session.flushSyncFileRequests();
    if (_manager().supportsOperationModuleControl()) session.shutdownSyncFileRequests(false);
    _manager().onModuleFinished(ZyrdtrManager::MODULE_FILE_SYNC_REQUESTER_, STEP_ABORTED_, _state);
}

uint8_t ZyrdtrFileSyncRequester::_step() {
    ZyrdtrManager& manager = _manager();
    ZyrpSessionResponder_& session = _session();
    if (_finderState == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (auto* file = static_cast<ZyrdtrSyncFile*>(_waiting.poll())) {
        try {
            _request(*file);
        } catch (const VuriException& e) {
            if (e.isThrownByAnotherReason()) throw;
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during performing a request to sync (file=%u, %s).",
                         file->getSequence(), e.what());
            _handleAbort(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
        } catch (const sefo::_rt::SefoSecurityException&) {
            throw;
        } catch (const sefo::_rt::SefoException& e) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during performing a request to sync (file=%u, %s).",
                         file->getSequence(), e.what());
            _handleAbort(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
        }
        return STEP_PROGRESS_;
    }
    session.flushSyncFileRequests();
    // The finder offers its last path before it reports its end, so the
    // queue is looked at after the state.
    if (!_finderState->isFinished() || _waiting.size() != 0) {
        _idleUntilRung();
        return STEP_IDLE_;
    }
    session.flushSyncFileRequests();
    if (manager.supportsOperationModuleControl()) {
        session.shutdownSyncFileRequests(true);
        session.waitForSyncFileRequestsSunk(0);
    }
    manager.onModuleFinished(ZyrdtrManager::MODULE_FILE_SYNC_REQUESTER_, STEP_FINISHED_, _state);
    return STEP_FINISHED_;
}

void ZyrdtrFileSyncRequester::_request(ZyrdtrSyncFile& file) {
    ZyrdtrManager& manager = _manager();
    ZyrpSessionResponder_& session = _session();
    _statistics.updateOnFileForConfirming(0);
    manager.notifySyncFileConfirming(&file);
    const uint16_t reason = _refusal(file);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "request %s (seq=%u, reason=%04X)",
                  ZyrdtSafeName::escape(file.getSpecifier()).c_str(), file.getSequence(),
                  static_cast<unsigned>(reason));
    while (!session.requestSyncFile(&file, reason)) {
        session.waitForRequestSyncFile(0);
        if (_hasAbort()) throw VuriException(CLAZZ, __LINE__, true);
    }
}

uint16_t ZyrdtrFileSyncRequester::_refusal(const ZyrdtrSyncFile& file) const {
    ZyrdtrManager& manager = _manager();
    using _zyr::proto::ZyrpProtocolVersion;
    if (manager.getProtocolVersion() <= ZyrpProtocolVersion::toVersionWithNumber(1, 0)) return 0;
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (manager.acquireMirroredEntry(file, VuriDocumentRoot::DOC_ACC_DELETE_, refusal)) return 0;
    return refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT
                                                              : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
}

}  // namespace _zyr::driver::transfer::responder
