/*
 * Keeps the operations of one session, shares its sending between them and routes messages and
 * events to them. A handler starts in the single negotiating slot, moves on success into the table
 * and the three rotations, and leaves through unloading, which first waits for its references to
 * go. One lock guards this registry, and drivers and listeners are called after it is released,
 * under a reference where a handler is used. The sender alternates between taking messages, one
 * operation's turn at a time, and waiting for the next change. Idle time-out, pausing and pending
 * session messages are handled alongside.
 */
#include "engine/session/operations/ZyrpSessionOperationManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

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
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpCappedPause.h"
#include "engine/session/events/ZyrpEvent.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/operations/ZyrpOperationEventListener.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/operations/ZyrpRetainedHandler.h"
#include "engine/session/events/ZyrpSessionPauseHandler.h"
#include "engine/session/properties/ZyrpSessionSettings.h"
#include "engine/session/ZyrpSessionExceptionLog.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "engine/runtime/ZyrpHeldMessage.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

using msg::ZyrpMessage;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;
using msg::ZyrpSignalMessage;

namespace {

constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionOperationManager";

// Two overloads with one name let _route serve messages and events from a single template. Neither
// checks for null; _route returns before it gets here with a null pointer.
uint16_t sequenceOf(const ZyrpMessage* message) {
    return message->getOperationSequence();
}
uint16_t sequenceOf(const evt::ZyrpEvent* event) {
    return event->getOperationSequence();
}

// What becomes of an item handed back after its operation left the table: a
// sent message stays with the stage that sent it; an event belonged to the
// operation's driver, which can no longer free it, so it is freed here.
void dropUnrouted(ZyrpMessage*) {}
void dropUnrouted(evt::ZyrpEvent* event) {
    delete event;
}

// Copies the handler's sequence and type into the event, so a listener's event does not depend on
// the handler's lifetime. The handler itself has to be alive during this call.
ZyrpOperationEvent operationEvent(const ZyrpSessionOperationHandler* handler, uint16_t reason = 0) {
    ZyrpOperationEvent event;
    event.setSequence(handler->getSequence());
    event.setType(handler->getType());
    event.setReason(reason);
    return event;
}

}  // namespace

// The slots of one nextMessage call, in the order the produced messages are
// stamped and reported. A slot is offered when its pointer is not null.
struct ZyrpSessionOperationManager::Slots {
    // nextMessage fills this struct by position, so a field moved here has to move in that
    // initialiser as well. The pointers belong to the caller; the struct only borrows them for one
    // call.
    ZyrpRequestMessage** request;
    ZyrpResponseMessage** response;
    msg::ZyrpFileRequestMessage** fileRequest;
    msg::ZyrpDataChunkMessage** dataChunk;
    msg::ZyrpTextBlockMessage** textBlock;
    msg::ZyrpFileResponseMessage** fileResponse;
    msg::ZyrpFileSyncRequestMessage** fileSyncRequest;
    msg::ZyrpFileSyncResponseMessage** fileSyncResponse;
    ZyrpSignalMessage** signal;
    msg::ZyrpNopMessage** nop;

    // A null slot means the caller does not want this kind now; a slot that already points to a
    // message is full. Only a slot that is present and empty may be written, otherwise a message
    // not yet sent would be overwritten.
    template <class M>
    static bool open(M** slot) {
        return slot != nullptr && *slot == nullptr;
    }
    // Turns a full slot into a null one, so that a driver asked for messages sees only the places
    // it may fill.
    template <class M>
    static M** ifOpen(M** slot) {
        return open(slot) ? slot : nullptr;
    }
    template <class M>
    static ZyrpMessage* in(M** slot) {
        return slot != nullptr ? *slot : nullptr;
    }
    // What the slots hold, in reporting order.
    void contents(SlotContents& out) const {
        // The NOP slot is left out: a NOP comes from the pause handler and not from an operation,
        // so it is neither stamped with a sequence nor counted in an operation's turn.
        out = {in(request),      in(response),        in(fileRequest),      in(dataChunk), in(textBlock),
               in(fileResponse), in(fileSyncRequest), in(fileSyncResponse), in(signal)};
    }
    // The data chunk's place in the contents.
    static constexpr size_t DATA_CHUNK_AT = 3;
};

ZyrpSessionOperationManager::ZyrpSessionOperationManager() {
    _operations.max_load_factor(1.0f);
}

ZyrpSessionOperationManager::~ZyrpSessionOperationManager() = default;

// Packs the environment modifiers into one response and leaves it pending until
// _nextSessionMessage finds an open response slot. The settings must be in place; the string
// converter is needed only when there is at least one modifier. The response becomes pending in
// the last step, so an exception on the way leaves the earlier state alone.
void ZyrpSessionOperationManager::onPrivilegeSeparationPerformed() {
    std::lock_guard<std::mutex> guard(_lock);
    if (_properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const std::vector<ZyrpEnvironmentModifier> modifiers = _properties->getEnvironmentVariableModifiersAsResponse();
    if (modifiers.empty()) return;
    if (_converter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg env-modifiers ...");
    std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(true));
    for (size_t i = 0; i < modifiers.size(); ++i) {
        const ZyrpEnvironmentModifier& m = modifiers[i];
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg env_modifier_as_resp %u, %d, %s, %s, %u", m.command, m.flag,
                      m.name.c_str(), m.value.c_str(), m.errorCode);
        response->setEnvironmentModifierCommand(m.command);
        // Bit 0x01 carries the modifier's own flag and 0x40 goes on the last entry only. Three
        // modifiers flagged false, true, true give 0x00, 0x01 and 0x41; a single unflagged one
        // gives 0x40.
        response->setEnvironmentModifierFlags(
            static_cast<uint8_t>((m.flag ? 0x01 : 0) | (i + 1 == modifiers.size() ? 0x40 : 0)));
        const std::unique_ptr<ZyrpString> name(_converter->convert(m.name));
        const std::unique_ptr<ZyrpString> value(_converter->convert(m.value));
        response->setEnvironmentModifierName(name->getLength(), name->getBytesPtr());
        response->setEnvironmentModifierValue(value->getLength(), value->getBytesPtr());
        response->setEnvironmentModifierErrorCode(m.errorCode);
        // Called while name and value still exist: both converted strings are freed at the end of
        // each turn of the loop, so their bytes are valid up to here and no further.
        response->fixEnvironmentModifier();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg env-modifiers done.");
    _pendingResponse = std::move(response);
}

// Unconditionally logs and throws, as the registry offers no export to another process.
void ZyrpSessionOperationManager::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

// Works once: a second call finds the pointers set and throws without changing them. The settings,
// the session and the pause handler are required, whereas either listener may be null, which
// simply silences its reports. With skipIdleSetup the idle limit and the time of last activity
// keep their initial values.
void ZyrpSessionOperationManager::init(ZyrpSessionSettings* properties, ZyrpSessionHub* sessionHandler,
                                       ZyrpSessionPauseHandler* pauseHandler,
                                       ZyrpOperationEventListener* operationListener,
                                       ZyrpMessageEventListener* messageListener, bool skipIdleSetup) {
    if (properties == nullptr || sessionHandler == nullptr || pauseHandler == nullptr)
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::lock_guard<std::mutex> guard(_lock);
    if (_properties != nullptr || _hub != nullptr || _pauseHandler != nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _properties = properties;
    _hub = sessionHandler;
    _pauseHandler = pauseHandler;
    _operationListener = operationListener;
    _messageListener = messageListener;
    if (!skipIdleSetup) {
        _idleTimeout = properties->getIdleTimeout();
        _lastActivity = _now();
    }
}

void ZyrpSessionOperationManager::setStringConverter(ZyrpSessionStringConverter* converter) {
    std::lock_guard<std::mutex> guard(_lock);
    _converter = converter;
}

// Reads the containers without locking, so the caller must hold _lock. With two established
// operations and none negotiating, the text starts with opreg[map=2, lists=2[2, 2, 2];
// registration and removal change all five together, which makes differing figures worth a look.
std::string ZyrpSessionOperationManager::_registryFigures() const {
    char text[160];
    std::snprintf(text, sizeof text, "opreg[map=%zu, lists=%zu[%zu, %zu, %zu], neg=%p]", _operations.size(),
                  _operationList.size(), _sendRotation.size(), _waitRotation.size(), _eventRotation.size(),
                  static_cast<const void*>(_negotiating));
    return text;
}

// Takes the listener's method as a pointer so that one null check covers each kind of event. It is
// called after _lock has been released, which lets a listener call back into the manager without
// blocking on a lock its own thread holds.
void ZyrpSessionOperationManager::_tell(void (ZyrpOperationEventListener::*what)(const ZyrpOperationEvent&),
                                        const ZyrpOperationEvent& event) {
    if (_operationListener != nullptr) (_operationListener->*what)(event);
}

// Lookups.

ZyrpSessionOperationHandler* ZyrpSessionOperationManager::_findOperation(uint16_t sequence, bool mustExist,
                                                                         bool allowSessionLevel) {
    // A handler found is returned with a reference the caller must release. Finding and retaining
    // happen under the same lock, so the handler cannot be removed from the table between the two
    // steps.
    std::lock_guard<std::mutex> guard(_lock);
    ZyrpSessionOperationHandler* candidate = nullptr;
    auto entry = _operations.find(sequence);
    if (entry != _operations.end()) {
        if (entry->second == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        // The table wins over the negotiating slot. The slot is looked at only for an unregistered
        // sequence and only if the caller allows it; sequence 0 then matches whatever is
        // negotiating, while 5, for example, matches only if that handler can join 5.
        candidate = entry->second;
    } else if (allowSessionLevel && _negotiating != nullptr && (sequence == 0 || _negotiating->canJoin(sequence))) {
        candidate = _negotiating;
    }
    if (candidate == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "find_op skipped [not_found, %u, %p, %d, %d].", sequence,
                      static_cast<const void*>(_negotiating), allowSessionLevel, mustExist);
        if (mustExist) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        return nullptr;
    }
    // An operation whose unloading has begun gives no more references. The answer is then null
    // even with mustExist, which throws only when no handler was found at all, so callers have to
    // check for null in either case.
    if (!candidate->retain()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "find_op skipped [retain_failed].");
        return nullptr;
    }
    return candidate;
}

// For callers that do not hold _lock. The mutex is not recursive, so code already inside the lock
// has to use _hasOperationLocked instead.
bool ZyrpSessionOperationManager::_hasOperation(const ZyrpSessionOperationHandler* handler, bool allowSessionLevel) {
    std::lock_guard<std::mutex> guard(_lock);
    return _hasOperationLocked(handler, allowSessionLevel);
}

// Has three outcomes: true for the registered handler itself, false for null or when the sequence
// belongs to a different handler, and an exception when the sequence is unknown. It reads the
// handler and takes no reference, so the caller must be keeping it alive.
bool ZyrpSessionOperationManager::_hasOperationLocked(const ZyrpSessionOperationHandler* handler,
                                                      bool allowSessionLevel) {
    if (handler == nullptr) return false;
    const uint16_t sequence = handler->getSequence();
    auto entry = _operations.find(sequence);
    if (entry != _operations.end()) {
        if (entry->second == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        return entry->second == handler;
    }
    if (allowSessionLevel && _negotiating != nullptr && _negotiating->canJoin(sequence)) return handler == _negotiating;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "has_op skipped [not_found, %u, %p, %d].", sequence,
                  static_cast<const void*>(_negotiating), allowSessionLevel);
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

ZyrpSessionOperationHandler* ZyrpSessionOperationManager::retainOperationHandler(uint16_t sequence, bool mustExist,
                                                                                 bool allowSessionLevel) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "call _findOperation : %u", sequence);
    return _findOperation(sequence, mustExist, allowSessionLevel);
}

// A handler returned here carries a reference for the caller to release. Null means that nothing
// is negotiating or that the negotiating handler is already being unloaded.
ZyrpSessionOperationHandler* ZyrpSessionOperationManager::getOperationHandlerNegotiating() {
    std::lock_guard<std::mutex> guard(_lock);
    return _negotiating != nullptr && _negotiating->retain() ? _negotiating : nullptr;
}

ZyrpSessionOperationHandler* ZyrpSessionOperationManager::getFinalOperationHandler() {
    std::lock_guard<std::mutex> guard(_lock);
    for (ZyrpSessionOperationHandler* handler : _operationList) {
        // Looks for a handler without sequence or at session level. The test comes before retain,
        // so handlers passed over gain no reference that nobody would release. New handlers are
        // put at the front of the list, so the newest match is found first.
        if ((handler->hasSequence() && !handler->isSessionLevel()) || !handler->retain()) continue;
        return handler;
    }
    return nullptr;
}

// Life cycle.

void ZyrpSessionOperationManager::loadOperationHandlerNegotiating(ZyrpSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Read while the handler is surely alive: once the lock goes, the
    // accepting side's waiter may take the handler and, when the session has
    // died meanwhile, delete it.
    const ZyrpOperationEvent negotiating = operationEvent(handler);
    {
        std::unique_lock<std::mutex> guard(_lock);
        // Once the idle time-out has been detected the session is on its way to its end, and no
        // new operation is let in.
        if (_idleTimeoutDetected) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        ZyrpCappedPause pause;
        while (_negotiating != nullptr) pause.wait(_condition, guard);
        if (_properties == nullptr || _pauseHandler == nullptr)
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        // Ends the pause that _unregisterOperation began when the last operation left. It applies
        // only to the first operation after such a gap, and only while this side is the one
        // pausing.
        if (_operations.empty() && _properties->requirePauseOutOfOperation() && _pauseHandler->isPausingByLocal())
            _pauseHandler->unpause(true);
        _negotiating = handler;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_op_handler_negotiating loaded (opseq=%u, optype=%02X, %s).",
                      handler->getSequence(), handler->getType(), _registryFigures().c_str());
    }
    // The accepting side's wait for the next operation ends here.
    _condition.notify_all();
    _tell(&ZyrpOperationEventListener::onNegotiating, negotiating);
}

void ZyrpSessionOperationManager::validateOperationHandlerEstablished(ZyrpSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _registerOperation(handler);
}

// Moves a handler from the negotiating slot to the table, the list and the rotations in one locked
// step, so no other thread sees it in both places or in neither. Only the handler occupying the
// slot is accepted. The caller must keep it alive until the return, since the events read it after
// the lock is gone.
void ZyrpSessionOperationManager::_registerOperation(ZyrpSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_negotiating == nullptr || handler != _negotiating)
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _operations.emplace(handler->getSequence(), handler);
        _operationList.insert(_operationList.begin(), handler);
        _sendRotation.pushFront(handler);
        _waitRotation.pushFront(handler);
        _eventRotation.pushFront(handler);
        _negotiating = nullptr;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "reg_op loaded (opseq=%u, optype=%02X, %s).", handler->getSequence(),
                      handler->getType(), _registryFigures().c_str());
    }
    // Wakes a thread in loadOperationHandlerNegotiating that waits for the slot to become free.
    // The listener then hears of the negotiation's success before the loading.
    _condition.notify_all();
    _tell(&ZyrpOperationEventListener::onNegotiated, operationEvent(handler));
    _tell(&ZyrpOperationEventListener::onLoaded, operationEvent(handler));
}

// The caller must not hold a reference of its own, or it would wait for itself. A handler unknown
// to the manager, for example one already unloaded, normally ends in the exception of
// _hasOperation.
void ZyrpSessionOperationManager::unloadOperationHandler(ZyrpSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "call _findOperation : %u", handler->getSequence());
    if (!_hasOperation(handler, true)) return;
    // The order matters. The handler stays registered until its last user lets go, so a sender
    // still working with it finds it in the table. The wake-up is withdrawn while the driver is
    // still loaded, and only then does the driver go and the handler leave the registry.
    handler->waitForUnloading();
    handler->withdrawSenderWake();
    handler->unloadDriver();
    _unregisterOperation(handler);
}

void ZyrpSessionOperationManager::_unregisterOperation(ZyrpSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const bool logout = handler->isLastSequence();
    bool negotiationFailed = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // A handler still in the slot was never registered, so it is in none of the containers.
        // This is also how a failed negotiation is told from the regular end of an operation.
        if (handler == _negotiating) {
            _negotiating = nullptr;
            negotiationFailed = true;
        } else {
            auto entry = _operations.find(handler->getSequence());
            // The entry is erased only if it is this handler's own; another handler stored under
            // the same sequence keeps its place.
            if (entry != _operations.end() && entry->second == handler) _operations.erase(entry);
            _operationList.erase(std::remove(_operationList.begin(), _operationList.end(), handler),
                                 _operationList.end());
            _sendRotation.remove(handler);
            _waitRotation.remove(handler);
            _eventRotation.remove(handler);
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "unreg_op unloaded (opseq=%u, optype=%02X, %s).", handler->getSequence(),
                      handler->getType(), _registryFigures().c_str());
        // The idle time counts from here, so the session gets its full limit after the end of each
        // operation, failed negotiations included.
        _lastActivity = _now();
        if (_operations.empty() && _negotiating == nullptr && _properties != nullptr) {
            if (_properties->requirePauseOutOfOperation()) {
                // With no operation left, the peer is paused until loadOperationHandlerNegotiating
                // lifts the pause again. After a logout no further operation is awaited, so no
                // pause is begun.
                if (!logout && !_pauseHandler->isPausingByLocal()) _pauseHandler->pause(true);
            } else {
                // A pause that the last operation asked for and left without
                // ending (its resume still queued when it was unloaded) does
                // not outlive it: the next operation could never pause. A
                // resume that comes through later finds nothing to end.
                _pauseHandler->endLocalPause();
            }
        }
    }
    // The slot may have become free, so a thread waiting to load the next operation has to look
    // again.
    _condition.notify_all();
    if (negotiationFailed)
        _tell(&ZyrpOperationEventListener::onNegotiationFailed,
              operationEvent(handler, handler->getNegotiationFailureReason()));
    else
        _tell(&ZyrpOperationEventListener::onUnloaded, operationEvent(handler, handler->getAbortReason()));
}

void ZyrpSessionOperationManager::operationHandlerOnGracefulFinished(ZyrpSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Acts only once both FIN answers are through, this side's sent and the peer's received, so it
    // can be called after either of them. Session-level operations are left out.
    if (!handler->isFinRespSent() || !handler->isFinRespReceived() || handler->isSessionLevel()) return;
    int code = 0;
    handler->noFurtherNotification(code);
    if (shouldCheckStatus(code)) throw ZyrpException(CLAZZ, __LINE__, uint16_t{0});
}

// Idle time-out.

bool ZyrpSessionOperationManager::_canIdling() {
    // The caller holds _lock. A true answer means that the session may go on waiting; the call
    // also advances the time-out from detected to completed or failed. A limit of 0 switches the
    // time-out off.
    if (_idleTimeout == 0) return true;
    const Clock::time_point now = _now();
    const Clock::duration timeout = std::chrono::seconds(_idleTimeout);
    const auto idleLongerThan = [&](Clock::duration limit) {
        // A present time before the last activity counts as too long, which also keeps the
        // subtraction from going negative. Exactly the limit is still allowed; only more than that
        // expires.
        return now < _lastActivity || now - _lastActivity > limit;
    };
    if (_idleSignalCompleted) {
        if (_idleCompletionNotices++ == 0)
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Notifying session idling timeout is completed.");
        return false;
    }
    if (_idleTimeoutDetected) {
        // After detection the SIGNAL gets as much time again to be sent. With a limit of 300
        // seconds, detection comes after more than 300 idle seconds, and the wait is given up
        // after more than 600, both counted from the last activity.
        if (!idleLongerThan(2 * timeout)) return true;
        if (_idleFailureNotices++ == 0)
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Notifying session idling timeout was failed.");
        return false;
    }
    if (!_operations.empty() || !idleLongerThan(timeout)) return true;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Session idling timeout is detected (%u sec).", _idleTimeout);
    _idleTimeoutDetected = true;
    // Only prepares the SIGNAL; _nextSessionMessage sends it when the signal slot is open. The
    // answer stays true so that the session lives long enough for that.
    _pendingIdleSignal.reset(ZyrpSignalMessage::createInstance(ZyrpReasonCodes::REASON_IDLE_TIMEOUT, true));
    return true;
}

// Returns the negotiating handler without a reference, or null when the idle time-out has ended or
// the session takes no further operation.
ZyrpSessionOperationHandler* ZyrpSessionOperationManager::waitForNextOperation() {
    std::unique_lock<std::mutex> guard(_lock);
    if (_hub == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    while (_negotiating == nullptr && _canIdling() && _hub->canAcceptFurtherOperation() &&
           !_hub->isNoFurtherOperations()) {
        // The wait is timed because passing idle time notifies nobody. Starting from 1 the pauses
        // are 1, 2, 4, 8, 16, 32 and then 64 ms each; a notification ends one early. The length
        // carries over to the next call and returns to 1 once an operation has been found.
        _condition.wait_for(guard, std::chrono::milliseconds(_nextIdlePause));
        _nextIdlePause = std::min<uint32_t>(_nextIdlePause * 2, 64);
    }
    if (_negotiating != nullptr) _nextIdlePause = 1;
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "wait_for_next_op next_sleep=%u, neg_op=%p, no_further_op=%d, can_accept_further_op=%d, "
                  "idling_timeo=%d/%d",
                  _nextIdlePause, static_cast<const void*>(_negotiating), _hub->isNoFurtherOperations(),
                  _hub->canAcceptFurtherOperation(), _idleTimeoutDetected, _idleSignalCompleted);
    return _negotiating;
}

// Marks the idle SIGNAL as done. A thread in waitForNextOperation is woken to see this and, unless
// an operation is negotiating, returns null.
void ZyrpSessionOperationManager::completeIdlingTimeoutSignal() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _idleSignalCompleted = true;
    }
    _condition.notify_all();
}

// Questions to every operation, asked without the manager's lock.

std::vector<ZyrpSessionOperationHandler*> ZyrpSessionOperationManager::_retainAll() {
    std::lock_guard<std::mutex> guard(_lock);
    std::vector<ZyrpSessionOperationHandler*> handlers;
    handlers.reserve(_operationList.size());
    for (ZyrpSessionOperationHandler* handler : _operationList)
        if (handler->retain()) handlers.push_back(handler);
    return handlers;
}

namespace {
// Asks each handler in turn until ask says stop; every reference is
// released, also when a handler throws.
template <class Ask>
bool askEach(const std::vector<ZyrpSessionOperationHandler*>& handlers, Ask ask) {
    size_t asked = 0;
    // The one asked last and those not asked yet.
    sefo::_rt::SefoScopeGuard releaseRest([&] {
        for (size_t i = asked; i < handlers.size(); ++i) handlers[i]->release();
    });
    // The index moves on only after the release, so the guard covers the handler being asked. If
    // the second of three says stop, the first has been released here and the guard releases the
    // other two. An empty list gives true.
    for (; asked < handlers.size(); ++asked) {
        if (!ask(handlers[asked])) return false;
        handlers[asked]->release();
    }
    return true;
}
}  // namespace

// Session-level operations count as done without being asked. The first operation that still has
// requests ends the round with false; with no operation at all the answer is true.
bool ZyrpSessionOperationManager::isNotAnyMoreRequestesPerformed(int& code) {
    return askEach(_retainAll(), [&](ZyrpSessionOperationHandler* handler) {
        return handler->isSessionLevel() || handler->isNotAnyMoreRequestesPerformed(code);
    });
}

bool ZyrpSessionOperationManager::isNotAnyMoreNotificationArizes(int& code) {
    return askEach(_retainAll(), [&](ZyrpSessionOperationHandler* handler) {
        // A code of its own for each handler means that the caller's code is written only when one
        // answers non-zero. Such an answer also counts as a no and ends the round.
        int own = 0;
        const bool answer = handler->isNotAnyMoreNotificationArizes(own);
        if (own != 0) code = own;
        return own == 0 && answer;
    });
}

// The first non-zero code ends the round and is the one the caller gets, so operations further on
// are then not told. noFurtherNotification below follows the same pattern.
void ZyrpSessionOperationManager::noTransportWorkAnyMore(int& code) {
    code = 0;
    askEach(_retainAll(), [&](ZyrpSessionOperationHandler* handler) {
        handler->noTransportWorkAnyMore(code);
        return code == 0;
    });
}

void ZyrpSessionOperationManager::noFurtherNotification(int& code) {
    code = 0;
    askEach(_retainAll(), [&](ZyrpSessionOperationHandler* handler) {
        handler->noFurtherNotification(code);
        return code == 0;
    });
}

// The send side.

ZyrpSessionOperationHandler* ZyrpSessionOperationManager::_step(ZyrpSessionOperationRotation& rotation,
                                                                const ZyrpSessionOperationHandler* stop) {
    std::lock_guard<std::mutex> guard(_lock);
    ZyrpSessionOperationHandler* handler = rotation.step(stop);
    return handler != nullptr && handler->retain() ? handler : nullptr;
}

void ZyrpSessionOperationManager::_reportNextMessage(ZyrpMessage* message) {
    if (_messageListener == nullptr) return;
    ZyrpMessageEvent event;
    event.setMessage(message);
    _messageListener->onNextMessage(event);
}

bool ZyrpSessionOperationManager::_nextSessionMessage(Slots& slots) {
    bool produced = false;
    ZyrpSignalMessage* idleSignal = nullptr;
    ZyrpResponseMessage* response = nullptr;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // A message is taken out of its pending place only if its slot is open; otherwise it stays
        // for a later call. The lock covers just this taking, so that the listener and the pause
        // handler run without it.
        if (Slots::open(slots.signal)) idleSignal = _pendingIdleSignal.release();
        if (Slots::open(slots.response)) response = _pendingResponse.release();
    }
    if (idleSignal != nullptr) {
        *slots.signal = idleSignal;
        _reportNextMessage(idleSignal);
        produced = true;
    }
    if (Slots::open(slots.nop)) {
        // The pause handler is asked only when the NOP has somewhere to go, because taking the
        // message removes it there.
        msg::ZyrpNopMessage* nop = _pauseHandler != nullptr ? _pauseHandler->takeNextMessage() : nullptr;
        if (nop != nullptr) {
            *slots.nop = nop;
            _reportNextMessage(nop);
            produced = true;
        }
    }
    if (response != nullptr) {
        *slots.response = response;
        _reportNextMessage(response);
        produced = true;
    }
    return produced;
}

// Closes an operation with at most one FIN message per call: first this side's request, then, in a
// later call, the answer to the peer's FIN once that has arrived. An aborted session sends
// neither. These messages do not pass through _reportNextMessage.
bool ZyrpSessionOperationManager::_onFinalize(ZyrpSessionOperationHandler* handler, Slots& slots, bool sessionAborted,
                                              bool* sessionFinished) {
    if (sessionAborted) return false;
    bool produced = false;
    if (sessionFinished != nullptr && (!handler->hasSequence() || handler->isSessionLevel())) {
        *sessionFinished = true;
        produced = true;
    }
    if (Slots::open(slots.request) && !handler->isFinRequested()) {
        std::unique_ptr<ZyrpRequestMessage> fin(ZyrpRequestMessage::createInstance(true));
        fin->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
        handler->onFinRequest(fin.get());
        // Records the FIN as requested, which keeps the next call from making a second one. Until
        // the message moves into the slot the unique_ptr owns it, so an exception in either call
        // frees it.
        handler->onFinRequested(fin.get());
        *slots.request = fin.release();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_finalize done (req=%p, FIN).", static_cast<void*>(*slots.request));
        return true;
    }
    if (handler->isFinReceived() && Slots::open(slots.response) && !handler->isFinRespRequested()) {
        std::unique_ptr<ZyrpResponseMessage> fin(ZyrpResponseMessage::createInstance(true));
        fin->setFlags(ZyrpResponseMessage::FLAGS_ACK_);
        handler->onFinRespRequest(fin.get());
        handler->onFinRespRequested(fin.get());
        *slots.response = fin.release();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_finalize done (resp=%p, FIN).", static_cast<void*>(*slots.response));
        return true;
    }
    return produced;
}

// Gives one operation its chance to send. True means progress, not necessarily a message, and ends
// the caller's pass. The cases are tried in order: session level, not started, aborting, finished
// asking, and last the driver itself.
bool ZyrpSessionOperationManager::_nextMessage(ZyrpSessionOperationHandler* handler, Slots& slots, bool sessionAborted,
                                               bool* sessionFinished, int& code) {
    if (handler->isSessionLevel()) {
        const bool session = _nextSessionMessage(slots);
        // _onFinalize stands on the left so that it runs even if a session message was produced;
        // the other way round the short circuit would skip it. A pending response that has just
        // taken the response slot holds the FIN answer back until a later call.
        return _onFinalize(handler, slots, sessionAborted, sessionFinished) || session;
    }
    if (!handler->isStarted()) {
        bool progress = false;
        // The operation starts once its driver is there. This turn ends with progress and no
        // operation message, so the driver is first asked on a later turn. Meanwhile the session's
        // own messages still go out.
        if (handler->isDriverLoaded()) {
            handler->onStarted();
            progress = true;
        }
        return _nextSessionMessage(slots) || progress;
    }
    if (handler->isAbortRequested()) {
        bool progress = false;
        // During an abort the driver is no longer asked for messages; only the abort SIGNALs
        // leave. The FIN exchange follows when the operation counts as aborted.
        if (Slots::open(slots.signal) && handler->nextSignalMessage(slots.signal)) {
            handler->applySequence(*slots.signal);
            progress = true;
        }
        if (handler->isAborted()) progress = _onFinalize(handler, slots, sessionAborted, sessionFinished) || progress;
        return progress;
    }
    const bool noMoreRequests = handler->isNotAnyMoreRequestesPerformed(code);
    if (shouldCheckStatus(code)) throw sefo::_rt::SefoException(CLAZZ, __LINE__);
    if (noMoreRequests) {
        const bool session = _nextSessionMessage(slots);
        return _onFinalize(handler, slots, sessionAborted, sessionFinished) || session;
    }

    // The driver does not say which slots it filled, so the contents are compared before and
    // after. Slots already full are hidden from it by ifOpen and so come out unchanged.
    SlotContents before;
    slots.contents(before);
    if (sessionAborted) {
        // Only the SIGNAL may go out; whatever else the driver hands over is
        // dropped at once.
        ZyrpRequestMessage* request = nullptr;
        ZyrpResponseMessage* response = nullptr;
        msg::ZyrpFileRequestMessage* fileRequest = nullptr;
        msg::ZyrpDataChunkMessage* dataChunk = nullptr;
        msg::ZyrpFileResponseMessage* fileResponse = nullptr;
        msg::ZyrpFileSyncRequestMessage* fileSyncRequest = nullptr;
        msg::ZyrpFileSyncResponseMessage* fileSyncResponse = nullptr;
        msg::ZyrpTextBlockMessage* textBlock = nullptr;
        handler->nextMessage(&request, &response, &fileRequest, &dataChunk, &fileResponse, &fileSyncRequest,
                             &fileSyncResponse, &textBlock, Slots::ifOpen(slots.signal), code);
        for (ZyrpMessage* dropped :
             {static_cast<ZyrpMessage*>(request), static_cast<ZyrpMessage*>(response),
              static_cast<ZyrpMessage*>(fileRequest), static_cast<ZyrpMessage*>(dataChunk),
              static_cast<ZyrpMessage*>(fileResponse), static_cast<ZyrpMessage*>(fileSyncRequest),
              static_cast<ZyrpMessage*>(fileSyncResponse), static_cast<ZyrpMessage*>(textBlock)})
            releaseMessage(dropped);
    } else {
        handler->nextMessage(
            Slots::ifOpen(slots.request), Slots::ifOpen(slots.response), Slots::ifOpen(slots.fileRequest),
            Slots::ifOpen(slots.dataChunk), Slots::ifOpen(slots.fileResponse), Slots::ifOpen(slots.fileSyncRequest),
            Slots::ifOpen(slots.fileSyncResponse), Slots::ifOpen(slots.textBlock), Slots::ifOpen(slots.signal), code);
    }
    if (shouldCheckStatus(code)) throw ZyrpException(CLAZZ, __LINE__, uint16_t{0});
    SlotContents after;
    slots.contents(after);
    bool produced = false;
    for (size_t i = 0; i < after.size(); ++i) {
        // A slot that was empty and now holds a message is new. Only such messages get this
        // operation's sequence and are reported; those from an earlier call have been through this
        // already.
        if (after[i] == before[i]) continue;
        handler->applySequence(after[i]);
        _reportNextMessage(after[i]);
        produced = true;
    }
    // Comes after the comparison, so that the session's own messages are not stamped with this
    // operation's sequence or reported twice.
    produced = _nextSessionMessage(slots) || produced;
    // A SIGNAL in the slot ends the session if the operation has no sequence or the reason
    // concerns the whole session. For other reasons the operation alone is affected, and the flag
    // stays as it was.
    if (Slots::in(slots.signal) != nullptr && sessionFinished != nullptr &&
        (!handler->hasSequence() || _isSessionLevelReason((*slots.signal)->getAbortReason())))
        *sessionFinished = true;
    return produced;
}

// Lets the operations take turns until one makes progress, a code is set or the pass is over.
// Since code is not reset here, the caller must pass it as 0: a session-level operation leaves it
// alone, and a leftover value would end the pass.
void ZyrpSessionOperationManager::nextMessage(
    ZyrpRequestMessage** request, ZyrpResponseMessage** response, msg::ZyrpFileRequestMessage** fileRequest,
    msg::ZyrpDataChunkMessage** dataChunk, msg::ZyrpFileResponseMessage** fileResponse,
    msg::ZyrpFileSyncRequestMessage** fileSyncRequest, msg::ZyrpFileSyncResponseMessage** fileSyncResponse,
    msg::ZyrpTextBlockMessage** textBlock, ZyrpSignalMessage** signal, msg::ZyrpNopMessage** nop, bool sessionAborted,
    bool* sessionFinished, int& code) {
    // Note the order: the struct has the text block before the file response, unlike the parameter
    // list.
    Slots slots{request,      response,        fileRequest,      dataChunk, textBlock,
                fileResponse, fileSyncRequest, fileSyncResponse, signal,    nop};
    ZyrpSessionOperationHandler* first = _step(_sendRotation, nullptr);
    if (first == nullptr) {
        _nextSessionMessage(slots);
        return;
    }
    // The first handler needs two references: one ends with its own turn in the loop, the other
    // lasts for the whole pass. The second keeps it registered, so it remains a valid end mark for
    // _step and _hasOperation does not throw for it.
    if (!first->retain()) {
        first->release();
        _nextSessionMessage(slots);
        return;
    }
    ZyrpRetainedHandler firstHeld(first);
    SlotContents before;
    slots.contents(before);
    for (ZyrpSessionOperationHandler* handler = first; handler != nullptr;) {
        bool produced;
        {
            ZyrpRetainedHandler held(handler);
            produced = _nextMessage(handler, slots, sessionAborted, sessionFinished, code);
            // The turn is entered while the handler is still held, and only for a turn that made
            // progress without an error code.
            if (code == 0 && produced) _turnTaken(handler, slots, before);
        }
        if (code != 0 || produced) break;
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "call _hasOperation : %u", first->getSequence());
        if (!_hasOperation(first, false)) break;
        handler = _step(_sendRotation, first);
    }
}

// Tells the rotation how many bytes this turn was worth. A 32768-byte chunk with a 100-byte text
// block gives 32868 bytes against a last chunk of 32768. The lengths are summed before locking; a
// turn without a chunk leaves the last chunk's length as it was.
void ZyrpSessionOperationManager::_turnTaken(const ZyrpSessionOperationHandler* handler, Slots& slots,
                                             const SlotContents& before) {
    SlotContents after;
    slots.contents(after);
    uint64_t bytes = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i] && after[i] != nullptr) bytes += after[i]->_length();
    }
    ZyrpMessage* const chunk =
        after[Slots::DATA_CHUNK_AT] != before[Slots::DATA_CHUNK_AT] ? after[Slots::DATA_CHUNK_AT] : nullptr;
    std::lock_guard<std::mutex> guard(_lock);
    // A turn is worth the data chunk the session sent last: chunks follow
    // the limit, and a worth kept from a faster moment would hold a slow
    // transfer's turn for many of its chunks.
    if (chunk != nullptr) _lastChunk = chunk->_length();
    _sendRotation.turnTaken(handler, bytes, _lastChunk);
}

namespace {

// The operations a sender waits on, each held until the wait is over.
struct HeldHandlers {
    std::vector<ZyrpSessionOperationHandler*> handlers;
    // Covers the early returns and exceptions of the wait. Whoever releases the handlers sooner
    // must also empty the vector, as _waitForSenderWake does, or they would be released twice.
    ~HeldHandlers() {
        for (ZyrpSessionOperationHandler* handler : handlers) handler->release();
    }
};

}  // namespace

// Chooses the wait by the number of operations that may still send. With none the code says not
// handled, and the waiting is left to the caller; with one its own driver waits; with several the
// sender waits on the shared wake-up.
void ZyrpSessionOperationManager::waitForNextMessage(int waitMicroseconds, int& code) {
    ZyrpSessionOperationHandler* first = _step(_waitRotation, nullptr);
    if (first == nullptr) {
        code = ZFMP_SESS_DRIVER_NOT_HANDLED_;
        return;
    }
    if (!first->retain()) {
        first->release();
        code = ZFMP_SESS_DRIVER_NOT_HANDLED_;
        return;
    }
    ZyrpRetainedHandler firstHeld(first);
    HeldHandlers asking;
    _holdOperationsAsking(first, asking.handlers);
    if (asking.handlers.empty()) {
        code = ZFMP_SESS_DRIVER_NOT_HANDLED_;
        return;
    }
    if (asking.handlers.size() == 1) {
        ZyrpSessionOperationHandler* handler = asking.handlers.front();
        if (!_hasOperation(handler, false)) return;
        // Only the operation waited on is held through the wait: the first
        // of the rotation, held too, may be one that asks for nothing more
        // (a print of the working directory beside a download), and its
        // unloading waited out the download's wait, up to a quarter of a
        // second after its last answer.
        firstHeld.letGo();
        // Sets the code if the driver's wait ends in an exception, which still travels on to the
        // caller. After a normal return the guard is dismissed and the driver's own code stands.
        sefo::_rt::SefoScopeGuard thrown([&] { code = ZFMP_SESS_DRIVER_THROWN_; });
        handler->waitForNextMessage(waitMicroseconds, code);
        thrown.dismiss();
        return;
    }
    _waitForSenderWake(asking.handlers, firstHeld, waitMicroseconds, code);
}

void ZyrpSessionOperationManager::_holdOperationsAsking(ZyrpSessionOperationHandler* first,
                                                        std::vector<ZyrpSessionOperationHandler*>& asking) {
    for (ZyrpSessionOperationHandler* handler = first; handler != nullptr;) {
        {
            ZyrpRetainedHandler held(handler);
            // An operation whose half will ask for nothing more has nothing
            // left to wait for: what its session still sends (the closing
            // answers, a NOP) the session makes itself, and the wait is the
            // session's, which hears of them.
            int doneCode = 0;
            const bool done = !handler->isSessionLevel() && handler->isNotAnyMoreRequestesPerformed(doneCode);
            // Takes a second reference, since the first ends with this block; the one in the list
            // belongs to the caller. An operation is left out as done only if its answer came with
            // code 0, so a yes with code 127 still keeps it in the list.
            if (!handler->isSessionLevel() && !(done && doneCode == 0) && handler->retain()) asking.push_back(handler);
        }
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "call _hasOperation : %u", first->getSequence());
        if (!_hasOperation(first, false)) break;
        handler = _step(_waitRotation, first);
    }
}

// A half's wait wakes only on its own adapter's changes: a message that
// another operation queued meanwhile waited out the whole wait (a printing
// beside a listing, up to twice 64 ms a step). Over several operations the
// sender waits on the one wake-up that every driver is handed and calls on
// its changes. A driver that takes it only now may have changed unheard
// since the sender looked at it: the sender looks again at once.
void ZyrpSessionOperationManager::_waitForSenderWake(std::vector<ZyrpSessionOperationHandler*>& asking,
                                                     ZyrpRetainedHandler& firstHeld, int waitMicroseconds, int& code) {
    bool unheard = false;
    for (ZyrpSessionOperationHandler* handler : asking) {
        if (!_hasOperation(handler, false)) continue;
        sefo::_rt::SefoScopeGuard thrown([&] { code = ZFMP_SESS_DRIVER_THROWN_; });
        // The call stands before the || so that each driver is handed the wake-up, even after an
        // earlier one has already reported unheard changes.
        unheard = handler->giveSenderWake(&_wakeSender, this, code) || unheard;
        thrown.dismiss();
        if (code != 0) return;
    }
    // Held while the sender waits, the operations could not be unloaded:
    // the wake-up needs none of them.
    for (ZyrpSessionOperationHandler* handler : asking) handler->release();
    asking.clear();
    firstHeld.letGo();
    // The wake-up is taken under the lock the wait ended in: one that comes
    // after it ends the next wait.
    std::unique_lock<std::mutex> lock(_senderWakeLock);
    // The predicate also catches a wake-up that came before the wait began, so none is lost
    // between looking and waiting, and a spurious wake-up does not end the wait.
    if (!unheard)
        _senderWakeCondition.wait_for(lock, std::chrono::microseconds(waitMicroseconds),
                                      [this] { return _senderWoken; });
    _senderWoken = false;
}

// Static with an untyped pointer because drivers keep it as a plain function and context. It takes
// only the wake-up lock and not the registry's, so a driver's call does not have to wait for work
// on the registry.
void ZyrpSessionOperationManager::_wakeSender(void* manager) {
    auto* self = static_cast<ZyrpSessionOperationManager*>(manager);
    {
        std::lock_guard<std::mutex> guard(self->_senderWakeLock);
        self->_senderWoken = true;
    }
    self->_senderWakeCondition.notify_all();
}

// Ends both kinds of wait: the shared one first, so that it works even if a driver fails, then the
// wait inside each driver. Nothing may leave a noexcept method, or the program would terminate, so
// exceptions are only logged.
void ZyrpSessionOperationManager::wakeForNextMessage() noexcept {
    _wakeSender(this);
    try {
        askEach(_retainAll(), [](ZyrpSessionOperationHandler* handler) {
            int code = 0;
            if (!handler->isSessionLevel()) handler->wakeForNextMessage(code);
            return true;
        });
    } catch (const sefo::_rt::SefoException& e) {
        logFoundationException(CLAZZ, __LINE__, "%s", e);
    } catch (...) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Waking the operations' drivers failed.");
    }
}

// Asks the operations in rotation until one hands over an event or sets a code. The first handler
// is retained twice for the same reason as in nextMessage. Session-level operations are passed
// over; if nobody has an event, the caller's pointer is left as it was.
void ZyrpSessionOperationManager::nextEvent(evt::ZyrpEvent** event, int& code) {
    ZyrpSessionOperationHandler* first = _step(_eventRotation, nullptr);
    if (first == nullptr) return;
    if (!first->retain()) {
        first->release();
        return;
    }
    ZyrpRetainedHandler firstHeld(first);
    for (ZyrpSessionOperationHandler* handler = first; handler != nullptr;) {
        bool stop = false;
        {
            ZyrpRetainedHandler held(handler);
            if (!handler->isSessionLevel()) {
                handler->nextEvent(event, code);
                stop = code != 0 || (event != nullptr && *event != nullptr);
            }
        }
        if (stop) break;
        if (!_hasOperation(first, false)) break;
        handler = _step(_eventRotation, first);
    }
}

// Routing.

template <class Message>
bool ZyrpSessionOperationManager::_route(Message* message, int& code, void (Handler::*operation)(Message*, int&)) {
    // Null counts as dealt with, so the caller does not try to drop it.
    if (message == nullptr) return true;
    const uint16_t sequence = sequenceOf(message);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "call _findOperation : %u", sequence);
    // The reference lasts through the driver's call, so unloading cannot take the driver away in
    // the middle of it. An item that arrives after its operation has gone is normal and gives
    // false, not an exception; an operation still negotiating is not considered.
    ZyrpRetainedHandler held(_findOperation(sequence, false, false));
    if (held.get() == nullptr) return false;
    (held.get()->*operation)(message, code);
    return true;
}

// Only complete and fail hand an unrouted item to dropUnrouted, where overloading picks the
// treatment: messages are left alone, events are deleted. notify ignores the result and leaves the
// item untouched.
#define ZYRP_DEFINE_ROUTE(Name, Type)                                                \
    void ZyrpSessionOperationManager::complete##Name(Type* message, int& code) {     \
        if (!_route(message, code, &Handler::complete##Name)) dropUnrouted(message); \
    }                                                                                \
    void ZyrpSessionOperationManager::fail##Name(Type* message, int& code) {         \
        if (!_route(message, code, &Handler::fail##Name)) dropUnrouted(message);     \
    }                                                                                \
    void ZyrpSessionOperationManager::notify##Name(Type* message, int& code) {       \
        _route(message, code, &Handler::notify##Name);                               \
    }
// Expands to 36 methods, three for each of the twelve kinds. A kind added to the list gets its
// routes here without further code, provided the handler has the matching methods.
ZYRP_SESSION_OPERATION_KINDS(ZYRP_DEFINE_ROUTE)
#undef ZYRP_DEFINE_ROUTE

}  // namespace _zyr::proto
