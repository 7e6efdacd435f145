// The transfer handler's part of the opening exchange: which message the
// session may hand it at which stage and on which side, the recording of the
// REQUEST and the RESPONSE, and the one decision once both have passed.
#include <strings.h>

#include <mutex>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::session {

using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpMessage;

namespace {
constexpr const char* CLAZZ = VuriTransferSessionOperationHandler::LOG_TAG_;

// The handshake step that carries HELLO, and the one that carries the
// operation's REQUEST and RESPONSE.
constexpr int STAGE_HELLO_ = 1;
constexpr int STAGE_OPERATION_ = 2;

// Each caller passes its own __LINE__, so the exception names the check that failed and not this
// helper. Being noreturn, it lets a caller go on to an unchecked cast right after the test.
[[noreturn]] void refuse(int line) {
    throw _zyr::proto::ZyrpException(CLAZZ, line, uint16_t{0});
}

// Accepts either handshake step, for callbacks that may follow a message of both.
void checkStage(int stage, int line) {
    if (stage != STAGE_HELLO_ && stage != STAGE_OPERATION_) refuse(line);
}
}  // namespace

// Called for the message this side is about to send. The requesting side may fill HELLO at stage 1
// and REQUEST at stage 2; the accepting side only RESPONSE at stage 2. Every other pairing is
// refused before the message is touched.
void VuriTransferSessionOperationHandler::onNextMessage(ZyrpMessage* message, int stage) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (stage == STAGE_HELLO_) {
        // The kind is tested before the static_cast below, which checks nothing itself.
        if (_acceptingSide || !message->isHello()) refuse(__LINE__);
        _onNextHello(static_cast<ZyrpHelloMessage*>(message));
        return;
    }
    if (stage != STAGE_OPERATION_) refuse(__LINE__);
    if (!(_acceptingSide ? message->isResponse() : message->isRequest())) refuse(__LINE__);
    // The conditional yields a reference to the flag, not its value, so the flag is read inside
    // the callee, under the lock.
    _checkNotRecorded(_acceptingSide ? _responseRecorded : _requestRecorded);
    _onNextOpeningMessage(message);
}

bool VuriTransferSessionOperationHandler::isNextMessageRequired(int stage) {
    if (stage != STAGE_OPERATION_) refuse(__LINE__);
    std::lock_guard<std::mutex> guard(_handlerLock);
    // The requesting side may fill its REQUEST at once, while the accepting side has to wait for
    // the peer's. On the accepting side the answer is false at first, true once the REQUEST is
    // recorded, and false again after the RESPONSE is filled.
    return (!_acceptingSide || _requestRecorded) && !_openingMessageFilled;
}

// Handles what the peer sent. A null message is ignored here, whereas onNextMessage and
// onCompleted throw on it. A message of a kind not named for its stage passes without effect.
void VuriTransferSessionOperationHandler::onNotified(ZyrpMessage* message, int stage) {
    if (message == nullptr) return;
    if (stage == STAGE_HELLO_) {
        if (message->isWelcome()) {
            if (_acceptingSide) refuse(__LINE__);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "welcome_msg_on_notified ...");
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "welcome_msg_on_notified done.");
        } else if (message->isHello()) {
            if (!_acceptingSide) refuse(__LINE__);
            _helloOnNotified(static_cast<const ZyrpHelloMessage*>(message));
        }
        return;
    }
    if (stage != STAGE_OPERATION_) refuse(__LINE__);
    if (message->isRequest()) {
        if (!_acceptingSide) refuse(__LINE__);
        // Tested ahead of the handler, so a REQUEST that is already recorded is not processed a
        // second time. The flag is set only after the handler returns; if it throws,
        // isNextMessageRequired keeps answering false on this side.
        _checkNotRecorded(_requestRecorded);
        _requestOnNotified(static_cast<_zyr::proto::msg::ZyrpRequestMessage*>(message));
        // The accepting side decides once its own RESPONSE is complete.
        _record(_requestRecorded, false);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified proper_cp_and_sync %d",
                      isUseProperCopyAndSync() ? 1 : 0);
    } else if (message->isResponse()) {
        if (_acceptingSide) refuse(__LINE__);
        _checkNotRecorded(_responseRecorded);
        _responseOnNotified(static_cast<_zyr::proto::msg::ZyrpResponseMessage*>(message));
        // The RESPONSE may be notified before onCompleted has recorded this side's own REQUEST.
        // Then nothing is decided here, and the later onCompleted call finds both flags set and
        // decides.
        _record(_responseRecorded, true);
    }
}

// Takes the flag by reference because a copy would be read before the lock is held. The lock is
// released on return, so this is only an early test; _record repeats it when it sets the flag.
void VuriTransferSessionOperationHandler::_checkNotRecorded(const bool& recorded) {
    std::lock_guard<std::mutex> guard(_handlerLock);
    if (recorded) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void VuriTransferSessionOperationHandler::onCompleted(ZyrpMessage* message, int stage) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (stage == STAGE_HELLO_) {
        // The accepting side sends no HELLO, so whatever it completes at this stage is let through
        // without a look at its kind.
        if (_acceptingSide) return;
        if (!message->isHello()) refuse(__LINE__);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_hello_msg_completed ...");
        return;
    }
    if (stage != STAGE_OPERATION_) refuse(__LINE__);
    if (!(_acceptingSide ? message->isResponse() : message->isRequest())) refuse(__LINE__);
    // On the accepting side the REQUEST was recorded earlier without a decision, so completing the
    // RESPONSE is what triggers it.
    _record(_acceptingSide ? _responseRecorded : _requestRecorded, true);
}

// A null message is accepted at any stage, here and in the three callbacks below.
void VuriTransferSessionOperationHandler::onComplete(ZyrpMessage* message, int stage) {
    if (message != nullptr) checkStage(stage, __LINE__);
}

void VuriTransferSessionOperationHandler::onFail(ZyrpMessage* message, int stage) {
    if (message != nullptr) checkStage(stage, __LINE__);
}

void VuriTransferSessionOperationHandler::onFailed(ZyrpMessage* message, int stage) {
    if (message != nullptr) checkStage(stage, __LINE__);
}

void VuriTransferSessionOperationHandler::onNotify(ZyrpMessage* message, int stage) {
    if (message != nullptr && stage != STAGE_OPERATION_) refuse(__LINE__);
}

// The requesting side's part of HELLO: who sends the files, and the three
// modes, unless the operation waits for a REQUEST after the authentication.
void VuriTransferSessionOperationHandler::_onNextHello(ZyrpHelloMessage* hello) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_hello_msg ...");
    if (!_sessionHandler()->requiresApplicationIsolationOnSessionNegotiation()) {
        // Has to come first, since it sets the _initiator that the next line reads.
        _takeRole();
        if (_initiator) hello->setFlags(ZyrpHelloMessage::FLAGS_SRC_);
        hello->setModes(_copyMode, _overwriteMode, _failAction);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_hello_msg src/modes set");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_hello_msg done.");
}

// Who sends the files decides which access to the document roots this side
// asks for: reading the sources or writing the destination.
void VuriTransferSessionOperationHandler::_takeRole() {
    _checkNodeProps();
    _initiator = _nodeProperties->isInitiator();
    _setDocAccType(_initiator ? VuriDocumentRoot::DOC_ACC_READ_ : VuriDocumentRoot::DOC_ACC_WRITE_);
}

// The REQUEST or RESPONSE this side fills carries the abort reason held, and
// it is the one opening message this side fills.
void VuriTransferSessionOperationHandler::_onNextOpeningMessage(ZyrpMessage* message) {
    if (_acceptingSide) {
        _onNextResponse(static_cast<_zyr::proto::msg::ZyrpResponseMessage*>(message));
    } else {
        _onNextRequest(static_cast<_zyr::proto::msg::ZyrpRequestMessage*>(message));
    }
    // Locked only after the fill, so _onNextRequest and _onNextResponse run without _handlerLock.
    // If one throws, the flag stays false and the message still counts as required.
    std::lock_guard<std::mutex> guard(_handlerLock);
    _openingMessageFilled = true;
}

// Test and set share one lock, so of two threads recording the same message one gets the
// exception. With decide set, whichever flag comes second starts the decision.
void VuriTransferSessionOperationHandler::_record(bool& recorded, bool decide) {
    std::lock_guard<std::mutex> guard(_handlerLock);
    if (recorded) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    recorded = true;
    // Runs with _handlerLock held. The mutex is not recursive, so nothing reached from
    // _onTrialForNegotiated may lock it again, isNextMessageRequired included.
    if (decide && _requestRecorded && _responseRecorded) _onTrialForNegotiated();
}

void VuriTransferSessionOperationHandler::_onTrialForNegotiated() {
    const uint16_t reason = _getAbortReason();
    // A nonzero reason skips the validation and is passed on with established false. If the reason
    // is 0 but the validation fails, _onNegotiated gets false together with 0, so a zero reason
    // alone does not mean success.
    const bool established = reason == 0 && _validateExchange();
    _onNegotiated(established, reason);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_trial_for_negotiated negotiated : sources=%zu", _sources.size());
}

// Reports an unusable exchange by returning false and logging why, not by throwing.
bool VuriTransferSessionOperationHandler::_validateExchange() const {
    // The checksum option counts only together with isSyncEx; set alone, it asks for no digest.
    const bool needsDigest = _copyMode == static_cast<uint8_t>(ZyrdtCopyMode::DIFF_STRICT) ||
                             (_options.isSyncEx && _options.isSyncExUseChecksum) || isVerifyPayload();
    if (needsDigest) {
        // A digest the vocabulary does not know counts as none.
        bool none = true;
        try {
            const std::string& name =
                _zyr::driver::_session::VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnPresentation(
                    _driverSessionProperties()->getMessageDigestAlgorithm());
            // The comparison ignores case, so "none" and "NONE" both mean that no digest is
            // available.
            none = strcasecmp(name.c_str(), "NONE") == 0;
        } catch (const sefo::_rt::SefoIllegalArgumentException&) {}
        if (none) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Using a payload validation, a copy mode of DIFF_STRICT or a sync-mode with using checksum, "
                         "but no digest algorithm was negotiated to use calculating digests.");
            return false;
        }
    }
    if (!_pathsSet) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "No available path was set for transfer.");
        return false;
    }
    return true;
}

}  // namespace _zyr::driver::transfer::session
