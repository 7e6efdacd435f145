// The routing of every message between the session's channels and its
// operations: what to send next, the completion and failure of what was
// written, the hand-over of what was received, the session's own SIGNAL
// and NOP, the FIN exchange of each operation and the message statistics.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpMessageEvent.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/events/ZyrpMessageSlots.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/operations/ZyrpSessionOperationGeneralHandler.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "engine/session/operations/ZyrpRetainedHandler.h"
#include "sefo/rt/SefoScopeGuard.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

using msg::ZyrpDataChunkMessage;
using msg::ZyrpFileRequestMessage;
using msg::ZyrpFileResponseMessage;
using msg::ZyrpFileSyncRequestMessage;
using msg::ZyrpFileSyncResponseMessage;
using msg::ZyrpMessage;
using msg::ZyrpNopMessage;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;
using msg::ZyrpSignalMessage;
using msg::ZyrpTextBlockMessage;

namespace {

constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;
constexpr int STAGE = ZyrpSessionHandler::OPERATION_NEGOTIATION_STAGE_;
constexpr int NO_DRIVER = 254;
using Manager = ZyrpSessionOperationManager;
using Step = ZyrpSessionMessageCounters::Step;

bool needsAttention(int code) {
    return Manager::shouldCheckStatus(code);
}

[[noreturn]] void raise(int line) {
    throw ZyrpException(CLAZZ, line, std::string(), uint16_t{0});
}

}  // namespace

void ZyrpSessionHandler::queryRxStatistics(ZyrpSessionRxStatistics& target) const {
    _counters.queryRx(target);
}

void ZyrpSessionHandler::queryTxStatistics(ZyrpSessionTxStatistics& target) const {
    _counters.queryTx(target);
}

void ZyrpSessionHandler::queryRxStatisticsMultipleSupported(ZyrpSessionRxStatistics& target) const {
    _counters.queryRxMultiple(target);
}

void ZyrpSessionHandler::queryTxStatisticsMultipleSupported(ZyrpSessionTxStatistics& target) const {
    _counters.queryTxMultiple(target);
}

// --- Listener and lookups

void ZyrpSessionHandler::_messageEventListenerOnNextMessage(ZyrpMessage* message) noexcept {
    if (_messageListener == nullptr) return;
    ZyrpMessageEvent event;
    event.setMessage(message);
    _messageListener->onNextMessage(event);
}

void ZyrpSessionHandler::_messageEventListenerOnNotified(ZyrpMessage* message) noexcept {
    if (_messageListener == nullptr) return;
    ZyrpMessageEvent event;
    event.setMessage(message);
    _messageListener->onNotified(event);
}

ZyrpSessionOperationHandler* ZyrpSessionHandler::_retainOperationHandler(uint16_t sequence, bool mustExist,
                                                                         bool allowNegotiating) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "_retainOperationHandler");
    return _operationManager.retainOperationHandler(sequence, mustExist, allowNegotiating);
}

// --- The outgoing side

ZyrpNextMessages ZyrpSessionHandler::nextMessage(transport::ZyrtMessageKinds wanted) {
    using K = transport::ZyrtMessageKind;
    ZyrpMessageSlots placed;
    const auto holder = [&](auto*& slot, K kind) { return wanted.contains(kind) ? &slot : nullptr; };
    ZyrpNextMessages next;
    {
        // A step that fails after an earlier one placed a message leaves
        // nothing behind.
        sefo::_rt::SefoScopeGuard releasePlaced([&] { placed.releaseAll(); });
        next.count = _placeNextMessages(
            holder(placed.request, K::REQUEST), holder(placed.response, K::RESPONSE),
            holder(placed.fileRequest, K::FILE_REQUEST), holder(placed.dataChunk, K::DATA_CHUNK),
            holder(placed.fileResponse, K::FILE_RESPONSE), holder(placed.fileSyncRequest, K::FILE_SYNC_REQUEST),
            holder(placed.fileSyncResponse, K::FILE_SYNC_RESPONSE), holder(placed.textBlock, K::TEXT_BLOCK),
            holder(placed.signal, K::SIGNAL), holder(placed.nop, K::NOP), &next.finalizing);
        releasePlaced.dismiss();
    }
    placed.moveInto(next);
    return next;
}

uint16_t ZyrpSessionHandler::_placeNextMessages(ZyrpRequestMessage** request, ZyrpResponseMessage** response,
                                                ZyrpFileRequestMessage** fileRequest, ZyrpDataChunkMessage** dataChunk,
                                                ZyrpFileResponseMessage** fileResponse,
                                                ZyrpFileSyncRequestMessage** fileSyncRequest,
                                                ZyrpFileSyncResponseMessage** fileSyncResponse,
                                                ZyrpTextBlockMessage** textBlock, ZyrpSignalMessage** signal,
                                                ZyrpNopMessage** nop, bool* finalizing) {
    _changes.markSeenBySender();
    uint16_t count = 0;
    if (!_negotiated) {
        const auto prepare = [this](auto* message) {
            if constexpr (std::is_same_v<decltype(message), ZyrpResponseMessage*>) {
                _serverHandshake._prepareResponseOnNegotiation(message);
            } else {
                _clientHandshake._prepareRequestOnNegotiation(message);
            }
        };
        if (_placeNegotiationMessage(request, response, prepare) != nullptr) return 1;
    }
    if (!_established) return 0;
    _nextMessage(request, response, fileRequest, dataChunk, fileResponse, fileSyncRequest, fileSyncResponse, textBlock,
                 signal, nop, finalizing, count);
    return count;
}

// A new session-layer REQUEST (requesting side) or RESPONSE (accepting
// side), filled and placed in its slot; null when that slot is not offered.
template <class Fill>
ZyrpMessage* ZyrpSessionHandler::_placeNegotiationMessage(ZyrpRequestMessage** request, ZyrpResponseMessage** response,
                                                          Fill fill) {
    const auto place = [&](auto** slot, auto* made) -> ZyrpMessage* {
        std::unique_ptr<std::remove_pointer_t<decltype(made)>> owned(made);
        fill(made);
        *slot = owned.release();
        return made;
    };
    if (_acceptingSide)
        return response == nullptr ? nullptr : place(response, ZyrpResponseMessage::createInstance(true));
    return request == nullptr ? nullptr : place(request, ZyrpRequestMessage::createInstance(true));
}

// The REQUEST (or RESPONSE) the operation under negotiation fills. One this
// side cannot fill, such as a request naming an empty path, was the
// client's mistake in that operation alone: it fails that negotiation, as a
// refusal of the peer would, where the failure would otherwise end the
// session and every other operation with it. The accepting side's RESPONSE
// keeps failing the session, as its peer waits for it.
ZyrpMessage* ZyrpSessionHandler::_placeOwnNegotiationMessage(ZyrpSessionOperationHandler& negotiating,
                                                             ZyrpRequestMessage** request,
                                                             ZyrpResponseMessage** response) {
    try {
        return _placeNegotiationMessage(request, response,
                                        [&](ZyrpMessage* message) { negotiating.onNextMessage(message, STAGE); });
    } catch (const sefo::_rt::SefoException& e) {
        if (_acceptingSide) throw;
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The operation %u could not make its request: %s", negotiating.getSequence(),
                     e.what());
        const auto* reasoned = dynamic_cast<const ZyrpException*>(&e);
        const uint16_t reason = reasoned != nullptr ? reasoned->getReason() : 0;
        negotiating.failNegotiationBeforeItsRequest(reason != 0 ? reason : ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
        return nullptr;
    }
}

// The operation under negotiation or the general handler made a message.
void ZyrpSessionHandler::_onNegotiationMessagePlaced(ZyrpMessage* message, uint16_t& count) {
    _messageEventListenerOnNextMessage(message);
    ++count;
}

void ZyrpSessionHandler::_nextMessage(ZyrpRequestMessage** request, ZyrpResponseMessage** response,
                                      ZyrpFileRequestMessage** fileRequest, ZyrpDataChunkMessage** dataChunk,
                                      ZyrpFileResponseMessage** fileResponse,
                                      ZyrpFileSyncRequestMessage** fileSyncRequest,
                                      ZyrpFileSyncResponseMessage** fileSyncResponse, ZyrpTextBlockMessage** textBlock,
                                      ZyrpSignalMessage** signal, ZyrpNopMessage** nop, bool* finalizing,
                                      uint16_t& count) {
    if (ZyrpRetainedHandler negotiating{_operationManager.getOperationHandlerNegotiating()}) {
        if (!negotiating->isNegotiated() && negotiating->isNextMessageRequired(STAGE)) {
            ZyrpMessage* made = _placeOwnNegotiationMessage(*negotiating.get(), request, response);
            if (made != nullptr) {
                negotiating->onNegotiationMessagePlaced();
                _onNegotiationMessagePlaced(made, count);
            }
        }
        _nextNopMessage(nop, count);
        return;
    }
    bool answering = false;
    ZyrpMessage* made = nullptr;
    // The handler is this side's until it is loaded: a session that ended
    // meanwhile refuses it, and it goes here.
    std::unique_ptr<ZyrpSessionOperationHandler> taken;
    {
        const std::lock_guard<std::recursive_mutex> guard(_generalHandlerLock);
        ZyrpSessionOperationGeneralHandler* general = _operationGeneralHandler;
        if (general != nullptr && general->isNextMessageRequired(STAGE)) {
            answering = true;
            made = _placeNegotiationMessage(request, response,
                                            [&](ZyrpMessage* message) { general->onNextMessage(message, STAGE); });
            if (made != nullptr) taken.reset(general->takeOperationHandler());
        }
    }
    if (answering) {
        if (made != nullptr) {
            if (taken) taken->onNegotiationMessagePlaced();
            _onNegotiationMessagePlaced(made, count);
            _loadOperationHandler(taken.get());
            taken.release();
        }
        _nextNopMessage(nop, count);
        return;
    }
    int code = 0;
    _operationManager.nextMessage(request, response, fileRequest, dataChunk, fileResponse, fileSyncRequest,
                                  fileSyncResponse, textBlock, signal, nop, isAborted(), finalizing, code);
    const auto placed = [&](auto** slot) {
        if (slot == nullptr || *slot == nullptr) return;
        ++count;
        _counters.count(*slot, Step::Sending);
    };
    placed(request);
    placed(response);
    placed(fileRequest);
    placed(dataChunk);
    placed(textBlock);
    placed(fileResponse);
    _nextNopMessage(nop, count);
}

void ZyrpSessionHandler::_nextSessionMessage(ZyrpSignalMessage** signal, ZyrpNopMessage** nop, uint16_t& count) {
    _nextSignalMessage(signal, count);
    _nextNopMessage(nop, count);
}

void ZyrpSessionHandler::_nextNopMessage(ZyrpNopMessage** nop, uint16_t& count) {
    if (nop == nullptr || *nop != nullptr) return;
    ZyrpNopMessage* pending = _pendingNop.exchange(nullptr, std::memory_order_acq_rel);
    if (pending == nullptr) return;
    *nop = pending;
    ++count;
    _messageEventListenerOnNextMessage(pending);
}

// A pending NOP holds the session's finish until the sender takes it. One
// that comes after the sender ended would hold it for good (the receiver of
// an aborted session waits for it, and with it the operation waiting for
// the peer's last SIGNAL that the aborted session no longer hands on): it
// is not kept. The sender marks its end before it drops what is pending,
// and this marks the NOP pending before it looks at the end, so that one
// of the two always sees the other.
void ZyrpSessionHandler::_prepareNopMessage() {
    if (_senderEnded.load() || _pendingNop.load(std::memory_order_acquire) != nullptr) return;
    std::unique_ptr<ZyrpNopMessage> made(ZyrpNopMessage::createInstance(false));
    ZyrpNopMessage* expected = nullptr;
    if (!_pendingNop.compare_exchange_strong(expected, made.get())) return;
    made.release();
    if (_senderEnded.load()) delete _pendingNop.exchange(nullptr);
    _wakeWaiters();
}

void ZyrpSessionHandler::noFurtherSending() {
    _senderEnded.store(true);
    delete _pendingNop.exchange(nullptr);
    _wakeWaiters();
}

void ZyrpSessionHandler::waitForNextMessage(int microseconds) {
    int code = 0;
    _operationManager.waitForNextMessage(microseconds, code);
    if (needsAttention(code) && microseconds > 0) _changes.waitForSenderChange(std::chrono::microseconds(microseconds));
}

// --- Completion of sent messages

// An operation still negotiating takes the handshake messages of its own
// sequence through its negotiation hooks; true when it was one. Either may
// end its negotiation: the thread waiting for that wakes.
bool ZyrpSessionHandler::_handToNegotiatingOperation(ZyrpSessionOperationHandler* op, ZyrpMessage* message,
                                                     bool written) {
    if (op->isNegotiated()) return false;
    // Counted done however the hooks end, so that a reply waiting for this
    // message goes on.
    const sefo::_rt::SefoScopeGuard done([this, op] {
        op->onNegotiationMessageDone();
        _wakeWaiters();
    });
    if (op->getSequence() == 0) return true;
    if (written) {
        op->onComplete(message, STAGE);
        op->onCompleted(message, STAGE);
    } else {
        op->onFail(message, STAGE);
        op->onFailed(message, STAGE);
    }
    return true;
}

// The peer may act on this side's last negotiation message (an accepting
// side's RESPONSE) as soon as it reads it, which can be before this side's
// sender has handed the message's completion to the operation, so before
// the operation counts as negotiated. A message of the operation then waits
// for those completions, so that the operation sees both in the order in
// which they happened; the wait is bounded, after it the message is taken
// as it stands.
bool ZyrpSessionHandler::_isNegotiatedOnceItsMessagesAreWritten(const ZyrpSessionOperationHandler& op) {
    if (op.isNegotiated()) return true;
    if (!op.hasNegotiationMessagesInFlight()) return false;
    _changes.waitFor(std::chrono::seconds(OWN_NEGOTIATION_MESSAGE_WAIT_SECONDS_),
                     [&] { return !op.hasNegotiationMessagesInFlight() || isAborted(); });
    return op.isNegotiated();
}

template <class Message>
void ZyrpSessionHandler::_notifyNegotiatingOperation(ZyrpSessionOperationHandler* op, Message* message) {
    op->onNotify(message, STAGE);
    _counters.count(message, Step::Received);
    op->onNotified(message, STAGE);
    _wakeWaiters();
}

void ZyrpSessionHandler::_countHandshakeMessage() {
    if (!_negotiated) ++_handshakeMessageCount;
}

void ZyrpSessionHandler::completeWelcome(msg::ZyrpWelcomeMessage* message) {
    if (message == nullptr) return;
    if (!_acceptingSide) _SEFOLogErr(CLAZZ, 0, __LINE__, "Unexpected notification on session handler.");
    _countHandshakeMessage();
}

void ZyrpSessionHandler::completeHello(msg::ZyrpHelloMessage* message) {
    if (message == nullptr) return;
    if (_acceptingSide) _SEFOLogErr(CLAZZ, 0, __LINE__, "Unexpected notification on session handler.");
    _countHandshakeMessage();
}

void ZyrpSessionHandler::completeRequest(ZyrpRequestMessage* message) {
    if (message == nullptr) return;
    const sefo::_rt::SefoScopeGuard counted([this] { _countHandshakeMessage(); });
    if (!_isAliveForMessaging()) return;
    ZyrpRetainedHandler op{_retainOperationHandler(message->getOperationSequence(), true, true)};
    if (!op) return;
    if (_handToNegotiatingOperation(op.get(), message, true)) return;
    if (op->isSessionLevel()) {
        _counters.count(message, Step::Completed);
    } else {
        int code = 0;
        op->completeRequest(message, code);
        if (needsAttention(code)) raise(__LINE__);
        if (code == 0) _counters.count(message, Step::Completed);
    }
    if (!op->isFinSent() && message->hasFlags(ZyrpRequestMessage::FLAGS_FIN_)) {
        op->onFinSent(message);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "complete_req FIN sent.");
        _wakeWaiters();
    }
}

void ZyrpSessionHandler::completeResponse(ZyrpResponseMessage* message) {
    if (message == nullptr) return;
    const bool acknowledged = message->hasFlags(ZyrpResponseMessage::FLAGS_ACK_);
    if (!_negotiated && message->hasFlags(ZyrpResponseMessage::FLAGS_NEG_)) {
        if (_handshakeMessageCount >= 2) {
            const ZyrpSessionProperties& properties = _checkProps();
            const bool decidedLater = (_applicationIsolationOnSessionNegotiation && acknowledged) ||
                                      properties.getAuthenticationRetrySupport();
            if (!decidedLater) _finishNegotiation(acknowledged);
        } else if (message->hasChallenge()) {
            _onChallenge = true;
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "complete_resp auth_started [challenge_loaded].");
        }
        _countHandshakeMessage();
        return;
    }
    _counters.count(message, Step::Completed);
    const sefo::_rt::SefoScopeGuard counted([this] { _countHandshakeMessage(); });
    if (!_isAliveForMessaging()) return;
    ZyrpRetainedHandler op{_retainOperationHandler(message->getOperationSequence(), false, true)};
    if (!op) return;
    if (_handToNegotiatingOperation(op.get(), message, true)) return;
    if (op->isFinReceived() && !op->isFinRespSent() && acknowledged) {
        op->onFinRespSent(message);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "complete_resp FIN response sent.");
        _noteFinResponsePassed(*op.get());
        _operationManager.operationHandlerOnGracefulFinished(op.get());
        _wakeWaiters();
    }
}

void ZyrpSessionHandler::_noteFinResponsePassed(const ZyrpSessionOperationHandler& op) {
    const bool final = !op.hasSequence() || op.isSessionLevel();
    if (final && op.isFinRespSent() && op.isFinRespReceived())
        _closingExchangeOver.store(true, std::memory_order_release);
}

// The kinds the operation table routes itself: counted as completed or
// failed on a status of 0, raised on one that needs attention.
template <class Message>
void ZyrpSessionHandler::_handOverSent(Message* message, void (Manager::*operation)(Message*, int&), Step step) {
    if (message == nullptr || !_isAliveForMessaging()) return;
    int code = 0;
    (_operationManager.*operation)(message, code);
    if (needsAttention(code)) raise(__LINE__);
    if (code == 0) _counters.count(message, step);
}

void ZyrpSessionHandler::completeSignal(ZyrpSignalMessage* message) {
    if (message == nullptr || !_isAliveForMessaging()) return;
    const uint16_t sequence = message->getOperationSequence();
    const uint16_t reason = message->hasReset() ? message->getResetReason() : 0;
    if (sequence != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A signal message was sent to the remote host. The session will abort in a reason specified by "
                     "the message (reason=0x%04X, oseq=%u).",
                     reason, sequence);
    } else {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A signal message was sent to the remote host. The session will abort in a reason specified by "
                     "the message (reason=0x%04X).",
                     reason);
    }
    if (message->hasReset() && reason == ZyrpReasonCodes::REASON_IDLE_TIMEOUT)
        _operationManager.completeIdlingTimeoutSignal();
    int code = 0;
    _operationManager.completeSignal(message, code);
    if (needsAttention(code) && code != NO_DRIVER) raise(__LINE__);
    if (code == 0) _counters.count(message, Step::Completed);
    if (sequence == 0) _abort(reason);
}

// --- Failure of sending

void ZyrpSessionHandler::failWelcome(msg::ZyrpWelcomeMessage* message) {
    if (message != nullptr && !_acceptingSide)
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected notification on session handler.");
}

void ZyrpSessionHandler::failHello(msg::ZyrpHelloMessage* message) {
    if (message != nullptr && _acceptingSide)
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected notification on session handler.");
}

void ZyrpSessionHandler::failRequest(ZyrpRequestMessage* message) {
    if (message == nullptr || !_isAliveForMessaging()) return;
    ZyrpRetainedHandler op{_retainOperationHandler(message->getOperationSequence(), true, true)};
    if (!op) return;
    if (_handToNegotiatingOperation(op.get(), message, false)) return;
    if (op->isSessionLevel()) {
        _counters.count(message, Step::Failed);
        return;
    }
    int code = 0;
    op->failRequest(message, code);
    if (needsAttention(code)) raise(__LINE__);
    if (code == 0) _counters.count(message, Step::Failed);
}

void ZyrpSessionHandler::failResponse(ZyrpResponseMessage* message) {
    if (message == nullptr || !_isAliveForMessaging()) return;
    ZyrpRetainedHandler op{_retainOperationHandler(message->getOperationSequence(), false, true)};
    if (!op) return;
    if (_handToNegotiatingOperation(op.get(), message, false)) return;
    _counters.count(message, Step::Failed);
}

void ZyrpSessionHandler::failSignal(ZyrpSignalMessage* message) {
    _handOverSent(message, &Manager::failSignal, Step::Failed);
}

// --- Received messages

// Calls the message listener when a receiving hand-over ends, on every path.
class ZyrpSessionHandler::Notified {
public:
    Notified(ZyrpSessionHandler& handler, ZyrpMessage* message) : _handler(handler), _message(message) {}
    Notified(const Notified&) = delete;
    Notified& operator=(const Notified&) = delete;
    ~Notified() { _handler._messageEventListenerOnNotified(_message); }

private:
    ZyrpSessionHandler& _handler;
    ZyrpMessage* _message;
};

// The file, sync, data-chunk and text-block kinds: their operation must
// exist and be negotiated.
template <class Message>
void ZyrpSessionHandler::_handOverReceived(Message* message,
                                           void (ZyrpSessionOperationHandler::*operation)(Message*, int&)) {
    if (message == nullptr || !_isAliveForMessaging()) return;
    ZyrpRetainedHandler op{_retainOperationHandler(message->getOperationSequence(), true, true)};
    if (!op) return;
    const Notified notified(*this, message);
    if (!_isNegotiatedOnceItsMessagesAreWritten(*op.get())) raise(__LINE__);
    _counters.count(message, Step::Notifying);
    int code = 0;
    (op.get()->*operation)(message, code);
    if (needsAttention(code)) raise(__LINE__);
    if (code == 0) _counters.count(message, Step::Received);
}

// The kinds the operation table and the operations take as they are.
#define ZYRP_PASSED_THROUGH_KINDS(X) \
    X(FileRequest)                   \
    X(DataChunk)                     \
    X(FileResponse)                  \
    X(FileSyncRequest)               \
    X(FileSyncResponse)              \
    X(TextBlock)
#define ZYRP_PASS_THROUGH(Kind)                                                  \
    void ZyrpSessionHandler::complete##Kind(msg::Zyrp##Kind##Message* message) { \
        _handOverSent(message, &Manager::complete##Kind, Step::Completed);       \
    }                                                                            \
    void ZyrpSessionHandler::fail##Kind(msg::Zyrp##Kind##Message* message) {     \
        _handOverSent(message, &Manager::fail##Kind, Step::Failed);              \
    }                                                                            \
    void ZyrpSessionHandler::notify##Kind(msg::Zyrp##Kind##Message* message) {   \
        _handOverReceived(message, &ZyrpSessionOperationHandler::notify##Kind);  \
    }
ZYRP_PASSED_THROUGH_KINDS(ZYRP_PASS_THROUGH)
#undef ZYRP_PASS_THROUGH
#undef ZYRP_PASSED_THROUGH_KINDS

void ZyrpSessionHandler::notifyRequest(ZyrpRequestMessage* message) {
    if (message == nullptr) return;
    _counters.count(message, Step::Notifying);
    if (!_negotiated) {
        _serverHandshake._notifyRequestOnNegotiation(message);
        return;
    }
    if (!_isAliveForMessaging()) return;
    ZyrpRetainedHandler op{_retainOperationHandler(message->getOperationSequence(), false, true)};
    const Notified notified(*this, message);
    const uint16_t indicated = message->getOperationIndicatorSequence();
    if (op && (indicated == 0 || op->canJoin(indicated))) {
        if (!_isNegotiatedOnceItsMessagesAreWritten(*op.get())) {
            _notifyNegotiatingOperation(op.get(), message);
            return;
        }
        if (!op->isSessionLevel()) {
            int code = 0;
            op->notifyRequest(message, code);
            if (needsAttention(code)) raise(__LINE__);
        }
        _counters.count(message, Step::Received);
        if (!op->isFinReceived() && message->hasFlags(ZyrpRequestMessage::FLAGS_FIN_)) {
            op->onNotifyFinReceived(message);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_req_msg FIN received.");
            _wakeWaiters();
        }
        return;
    }
    if (!message->hasOperationIndicator()) return;
    {
        const std::lock_guard<std::recursive_mutex> guard(_generalHandlerLock);
        if (_operationGeneralHandler == nullptr) return;
        _operationGeneralHandler->onNotify(message, STAGE);
        _operationGeneralHandler->onNotified(message, STAGE);
    }
    // Its answer to the new operation is now due: the sender looks again.
    _wakeWaiters();
}

void ZyrpSessionHandler::notifyResponse(ZyrpResponseMessage* message) {
    if (message == nullptr) return;
    if (!_negotiated) {
        _clientHandshake._notifyResponseOnNegotiation(message);
        return;
    }
    if (!_isAliveForMessaging()) return;
    ZyrpRetainedHandler op{_retainOperationHandler(message->getOperationSequence(), false, true)};
    if (!op) return;
    const Notified notified(*this, message);
    if (!_isNegotiatedOnceItsMessagesAreWritten(*op.get())) {
        _notifyNegotiatingOperation(op.get(), message);
        return;
    }
    if (!op->isFinRespReceived() && message->hasFlags(ZyrpResponseMessage::FLAGS_ACK_)) {
        op->onNotifyFinRespReceived(message);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_resp_msg FIN response received.");
        _noteFinResponsePassed(*op.get());
        _operationManager.operationHandlerOnGracefulFinished(op.get());
        _wakeWaiters();
    }
}

void ZyrpSessionHandler::notifySignal(ZyrpSignalMessage* message) {
    if (message == nullptr) return;
    _counters.count(message, Step::Notifying);
    if (!_isAliveForMessaging()) {
        _counters.count(message, Step::Received);
        return;
    }
    const uint16_t sequence = message->getOperationSequence();
    const uint16_t reason = message->hasReset() ? message->getResetReason() : 0;
    ZyrpRetainedHandler op{_retainOperationHandler(sequence, false, true)};
    const Notified notified(*this, message);
    if (op && !_isNegotiatedOnceItsMessagesAreWritten(*op.get())) {
        _notifyNegotiatingOperation(op.get(), message);
        // A session-level SIGNAL on an established session says that the
        // peer's session has ended: a peer that refuses an operation's
        // opening without a reason of the operation's own aborts its
        // session, sends this SIGNAL and then only waits for this side to
        // close. Left to the operation alone, which has no use for it, the
        // negotiation would wait for an answer that never comes until the
        // transport's time-out; the session ends with the peer's reason.
        if (sequence == 0) {
            _prepareNopMessage();
            _abort(reason);
        }
        return;
    }
    if (sequence != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A signal message was received from the remote host. The session will abort in a reason "
                     "specified by the message (reason=0x%04X, oseq=%u).",
                     reason, sequence);
    } else {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A signal message was received from the remote host. The session will abort in a reason "
                     "specified by the message (reason=0x%04X).",
                     reason);
    }
    if (op) {
        int code = 0;
        op->notifySignal(message, code);
        if (needsAttention(code) && code != NO_DRIVER) raise(__LINE__);
        if (code == 0) _counters.count(message, Step::Received);
    }
    if (sequence == 0) {
        _prepareNopMessage();
        _abort(reason);
    }
}

void ZyrpSessionHandler::notifyNop(ZyrpNopMessage* message) {
    if (message == nullptr) return;
    if (message->hasFlags(ZyrpNopMessage::FLAGS_PAUSE_)) {
        _pauseHandler.pause(false);
    } else if (message->hasFlags(ZyrpNopMessage::FLAGS_RESUME_)) {
        _pauseHandler.unpause(false);
    } else {
        return;
    }
    _wakeWaiters();
    _messageEventListenerOnNotified(message);
}

void ZyrpSessionHandler::noFurtherNotification() {
    if (!_established) return;
    int code = 0;
    _operationManager.noFurtherNotification(code);
    if (needsAttention(code)) raise(__LINE__);
}

}  // namespace _zyr::proto
