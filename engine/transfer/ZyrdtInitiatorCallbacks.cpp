// The sending side's session callbacks, as its session adapter delivers
// them: each becomes calls on the manager or on a module.

#include <string>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponder.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer {

namespace {

// The receiving side's modules whose end the sync responder waits for.
constexpr uint8_t PEER_MODULE_FILE_SYNC_DELETER_ = 6;
constexpr uint8_t PEER_MODULE_FILE_SYNC_REQUESTER_ = 7;

}  // namespace

void ZyrdtInitiator_::completeRequest(bool fin) {
    if (_isLoaded() && fin) _manager.notifyFinSent();
}

void ZyrdtInitiator_::completeDataChunk(uint32_t, uint64_t, uint32_t length) {
    if (_isLoaded()) _manager.updateNumberOfPayloadBytes(length);
}

void ZyrdtInitiator_::completeReset(uint16_t reason) {
    if (_isLoaded()) _manager.completeAbort(reason);
}

void ZyrdtInitiator_::failRequest(bool fin) {
    if (_isLoaded() && fin) _checkInitiator(__LINE__).noFurtherRequests();
}

void ZyrdtInitiator_::failReset(uint16_t reason) {
    if (_isLoaded()) _manager.failAbort(reason);
}

void ZyrdtInitiator_::notifySignal(bool reset, uint16_t reason) {
    if (_isLoaded() && reset) _manager.notifyFailure(reason);
}

void ZyrdtInitiator_::notifyRequest(bool fin) {
    if (!_isLoaded() || !fin) return;
    if (_fileSyncResponder != nullptr) _fileSyncResponder->notifyFin();
    _manager.notifyFinReceived();
}

void ZyrdtInitiator_::notifyRequestModuleFinished(uint8_t moduleNumber) {
    if (!_isLoaded()) return;
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_req_module_finished initiator mod_num=%u",
                  static_cast<unsigned>(moduleNumber));
    if (_fileSyncResponder == nullptr) return;
    if (moduleNumber == PEER_MODULE_FILE_SYNC_DELETER_) {
        _fileSyncResponder->notifySyncDeleterFin();
    } else if (moduleNumber == PEER_MODULE_FILE_SYNC_REQUESTER_) {
        _fileSyncResponder->notifyFin();
    }
}

void ZyrdtInitiator_::notifyRequestSource(const std::string& path) {
    _fileFinder.notifySource(path);
    if (_fileSyncResponder != nullptr) _fileSyncResponder->notifySource(path);
}

void ZyrdtInitiator_::notifyRequestSourceFinished() {
    _fileFinder.notifySourceFinished();
    if (_fileSyncResponder != nullptr) _fileSyncResponder->notifySourceFinished();
}

void ZyrdtInitiator_::notifyFileResponse(uint32_t sequence, bool acknowledged, bool error, bool writeFinished,
                                         uint16_t errorReason, uint64_t resumePosition, uint64_t acknowledgeSequence,
                                         uint8_t attributesType, uint16_t attributesLength, const uint8_t* attributes,
                                         uint16_t deleteReason, uint8_t analysisType, uint16_t analysisLength,
                                         const uint8_t* analysis) {
    if (acknowledged == error) {
        throw sefo::_rt::SefoRuntimeException(CLAZZ_, __LINE__,
                                              "The input flags are invalid. Both ack and err are true or Neither.");
    }
    if (!_isLoaded()) return;
    initiator::ZyrdtiFileRequester::FileResponse response;
    response.sequence = sequence;
    if (acknowledged) {
        response.writeFinished = writeFinished;
        response.acknowledgeSequence = acknowledgeSequence;
    } else {
        response.reason = errorReason;
        response.resumePosition = resumePosition;
    }
    response.attributesType = attributesType;
    response.attributesLength = attributesLength;
    response.attributes = attributes;
    response.deleteReason = deleteReason;
    response.analysisType = analysisType;
    response.analysisLength = analysisLength;
    response.analysis = analysis;
    _fileRequester.notifyFileResponse(response);
}

void ZyrdtInitiator_::notifyFileSyncRequest(uint32_t sequence, char, uint16_t pathLength, const char* path,
                                            uint16_t abortReason, bool checkResult) {
    if (!_isLoaded()) return;
    // Checked before the sync file is made, so that a query nobody answers
    // leaves nothing behind in the map.
    if (_fileSyncResponder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (path == nullptr && pathLength != 0) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    const std::string name(path == nullptr ? "" : std::string(path, pathLength));
    _fileSyncResponder->notifyFileSync(_fileSyncResponder->ensureSyncFile(name, sequence), abortReason, checkResult);
}

void ZyrdtInitiator_::notifyHeaderBlockSize(uint32_t size) {
    _fileRequester.notifyBlockSize(size);
}

void ZyrdtInitiator_::notifyContentBlockSize(uint32_t size) {
    // The digest calculator reads with a fixed buffer of its own.
    _dataChunkGenerator.notifyBlockSize(size);
}

void ZyrdtInitiator_::notifyTransportIntoUnavailable() {
    if (_isLoaded()) _manager.setAbort(ZyrpReasonCodes::REASON_NET_UNAVAIL);
}

}  // namespace _zyr::driver::transfer
