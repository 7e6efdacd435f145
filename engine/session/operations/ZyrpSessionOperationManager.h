#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/session/operations/ZyrpOperationEvent.h"
#include "engine/session/operations/ZyrpSessionOperationKinds.h"
#include "engine/session/operations/ZyrpSessionOperationRotation.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
class ZyrpNopMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpFileSyncRequestMessage;
class ZyrpFileSyncResponseMessage;
class ZyrpDataChunkMessage;
class ZyrpTextBlockMessage;
class ZyrpSignalMessage;
class ZyrpWelcomeMessage;
class ZyrpHelloMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto::evt {
class ZyrpEvent;
}

namespace _zyr::proto {

class ZyrpMessageEventListener;
class ZyrpOperationEventListener;
class ZyrpSessionHub;
class ZyrpSessionStringConverter;
class ZyrpSessionOperationHandler;
class ZyrpRetainedHandler;
class ZyrpSessionPauseHandler;
class ZyrpSessionSettings;

// The operations of one session, keyed by their 16-bit sequence: one
// negotiating at a time, then registered. It routes every sent, unsent and
// received message and every event to the operation whose sequence it
// carries, asks the operations round-robin for their next message, adds the
// session's own SIGNAL and NOPs, makes the FIN REQUEST and FIN RESPONSE that
// close an operation, and ends an idle accepting session. The session
// handler embeds one and is its only caller; the operations' endpoints own
// the handlers. The manager's lock guards the table only: it is never held
// while a driver entry or a listener runs, so either may call back into the
// session.
class ZyrpSessionOperationManager : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    using Clock = std::chrono::steady_clock;

    ZyrpSessionOperationManager();
    ZyrpSessionOperationManager(const ZyrpSessionOperationManager&) = delete;
    ZyrpSessionOperationManager& operator=(const ZyrpSessionOperationManager&) = delete;
    ~ZyrpSessionOperationManager() override;

    // The hand-over is refused with ZyrInterProcessException; the import does
    // nothing.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}

    // A code that callers treat as a failure: neither 0 nor 128.
    static bool shouldCheckStatus(int code) { return code != 0 && code != 128; }
    // The reasons whose SIGNAL ends the whole session.
    static bool _isSessionLevelReason(uint16_t reason) {
        using R = msg::ZyrpReasonCodes;
        return reason == R::REASON_IDLE_TIMEOUT || reason == R::REASON_ABORT_BY_APP ||
               reason == R::REASON_CONNECTION_FAILURE || reason == R::REASON_NET_UNAVAIL;
    }

    void init(ZyrpSessionSettings* properties, ZyrpSessionHub* sessionHandler, ZyrpSessionPauseHandler* pauseHandler,
              ZyrpOperationEventListener* operationListener, ZyrpMessageEventListener* messageListener,
              bool skipIdleSetup);
    void setStringConverter(ZyrpSessionStringConverter* converter);

    // Waits while another operation negotiates.
    void loadOperationHandlerNegotiating(ZyrpSessionOperationHandler* handler);
    void validateOperationHandlerEstablished(ZyrpSessionOperationHandler* handler);
    // Waits until nobody holds the handler, then removes it.
    void unloadOperationHandler(ZyrpSessionOperationHandler* handler);
    // Each returns a retained handler (the caller releases it) or null.
    ZyrpSessionOperationHandler* getOperationHandlerNegotiating();
    ZyrpSessionOperationHandler* getFinalOperationHandler();
    ZyrpSessionOperationHandler* retainOperationHandler(uint16_t sequence, bool mustExist, bool allowSessionLevel);
    void operationHandlerOnGracefulFinished(ZyrpSessionOperationHandler* handler);
    // The accepting side's wait for an operation to negotiate; null when the
    // session will take none.
    ZyrpSessionOperationHandler* waitForNextOperation();
    void completeIdlingTimeoutSignal();
    // The accepting side has switched to the user's identity: the
    // environment modifiers' outcome goes to the peer in a session-level
    // RESPONSE with the next session messages.
    void onPrivilegeSeparationPerformed();
    void onPrivilegeSeparationReverted() {}

    // Questions to every registered operation.
    bool isNotAnyMoreRequestesPerformed(int& code);
    bool isNotAnyMoreNotificationArizes(int& code);
    void noTransportWorkAnyMore(int& code);
    void noFurtherNotification(int& code);

    // At most one message per offered (non-null, empty) slot.
    void nextMessage(msg::ZyrpRequestMessage** request, msg::ZyrpResponseMessage** response,
                     msg::ZyrpFileRequestMessage** fileRequest, msg::ZyrpDataChunkMessage** dataChunk,
                     msg::ZyrpFileResponseMessage** fileResponse, msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                     msg::ZyrpFileSyncResponseMessage** fileSyncResponse, msg::ZyrpTextBlockMessage** textBlock,
                     msg::ZyrpSignalMessage** signal, msg::ZyrpNopMessage** nop, bool sessionAborted,
                     bool* sessionFinished, int& code);
    // The sender's wait for a message of the operations whose halves still
    // ask for something: inside the one driver when it is one, else on the
    // wake-up all of their drivers share.
    void waitForNextMessage(int waitMicroseconds, int& code);
    // The session has a message of its own to send: the sender's wait ends
    // at once, whether in an operation's driver (every registered one is
    // told, as the sender may be about to wait in any of them) or on the
    // shared wake-up. A driver's failure is logged, never thrown.
    void wakeForNextMessage() noexcept;
    void nextEvent(evt::ZyrpEvent** event, int& code);

    // Routing by the operation sequence the message or event carries; a
    // message of no registered operation is dropped and code kept.
#define ZYRP_DECLARE_ROUTE(Name, Type)             \
    void complete##Name(Type* message, int& code); \
    void fail##Name(Type* message, int& code);     \
    void notify##Name(Type* message, int& code);
    ZYRP_SESSION_OPERATION_KINDS(ZYRP_DECLARE_ROUTE)
#undef ZYRP_DECLARE_ROUTE

protected:
    // What the idle time-out reads as now.
    virtual Clock::time_point _now() const {
        return Clock::now();
    }

private:
    struct Slots;
    // What the slots hold, one message or none a kind (Slots::contents).
    using SlotContents = std::array<msg::ZyrpMessage*, 9>;
    using Handler = ZyrpSessionOperationHandler;

    ZyrpSessionOperationHandler* _findOperation(uint16_t sequence, bool mustExist, bool allowSessionLevel);
    bool _hasOperation(const ZyrpSessionOperationHandler* handler, bool allowSessionLevel);
    bool _hasOperationLocked(const ZyrpSessionOperationHandler* handler, bool allowSessionLevel);
    void _registerOperation(ZyrpSessionOperationHandler* handler);
    void _unregisterOperation(ZyrpSessionOperationHandler* handler);
    ZyrpSessionOperationHandler* _step(ZyrpSessionOperationRotation& rotation, const ZyrpSessionOperationHandler* stop);
    // The registered handlers, each retained.
    std::vector<ZyrpSessionOperationHandler*> _retainAll();
    bool _nextMessage(ZyrpSessionOperationHandler* handler, Slots& slots, bool sessionAborted, bool* sessionFinished,
                      int& code);
    bool _nextSessionMessage(Slots& slots);
    bool _onFinalize(ZyrpSessionOperationHandler* handler, Slots& slots, bool sessionAborted, bool* sessionFinished);
    // The handler filled the slots that held before: its turn of the send
    // rotation has taken their bytes.
    void _turnTaken(const ZyrpSessionOperationHandler* handler, Slots& slots, const SlotContents& before);
    void _reportNextMessage(msg::ZyrpMessage* message);
    bool _canIdling();
    template <class Message>
    // False when no operation of the item's sequence is in the table.
    bool _route(Message* message, int& code, void (Handler::*operation)(Message*, int&));
    void _tell(void (ZyrpOperationEventListener::*what)(const ZyrpOperationEvent&), const ZyrpOperationEvent& event);
    // The wake-up the operations' drivers share (ZFMP_SESS_WAKE_FN, the
    // manager its context): the sender's current or next shared wait ends.
    static void _wakeSender(void* manager);
    // The steps of waitForNextMessage: each operation of the rotation from
    // first that still asks for something, held; then, over several of
    // them, the wait on their shared wake-up.
    void _holdOperationsAsking(ZyrpSessionOperationHandler* first, std::vector<ZyrpSessionOperationHandler*>& asking);
    void _waitForSenderWake(std::vector<ZyrpSessionOperationHandler*>& asking, ZyrpRetainedHandler& firstHeld,
                            int waitMicroseconds, int& code);
    std::string _registryFigures() const;

    std::mutex _lock;
    std::condition_variable _condition;
    uint32_t _nextIdlePause = 1;
    std::unordered_map<uint16_t, ZyrpSessionOperationHandler*> _operations;
    std::vector<ZyrpSessionOperationHandler*> _operationList;
    ZyrpSessionOperationRotation _sendRotation;
    ZyrpSessionOperationRotation _waitRotation;
    ZyrpSessionOperationRotation _eventRotation;
    uint64_t _lastChunk = 0;
    uint32_t _idleTimeout = 0;
    Clock::time_point _lastActivity{};
    std::unique_ptr<msg::ZyrpSignalMessage> _pendingIdleSignal;
    bool _idleTimeoutDetected = false;
    bool _idleSignalCompleted = false;
    uint32_t _idleFailureNotices = 0;
    uint32_t _idleCompletionNotices = 0;
    ZyrpSessionHub* _hub = nullptr;
    ZyrpSessionSettings* _properties = nullptr;
    ZyrpSessionPauseHandler* _pauseHandler = nullptr;
    ZyrpSessionOperationHandler* _negotiating = nullptr;
    ZyrpOperationEventListener* _operationListener = nullptr;
    ZyrpMessageEventListener* _messageListener = nullptr;
    ZyrpSessionStringConverter* _converter = nullptr;
    std::unique_ptr<msg::ZyrpResponseMessage> _pendingResponse;
    // The shared wake-up; its lock is taken under a driver's own lock and
    // nothing is called under it.
    std::mutex _senderWakeLock;
    std::condition_variable _senderWakeCondition;
    // A wake-up not yet taken by a shared wait.
    bool _senderWoken = false;
};

}  // namespace _zyr::proto
