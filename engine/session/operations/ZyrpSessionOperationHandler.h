#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "engine/session/operations/ZyrpSessionOperationKinds.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto {

class ZyrpSessionHub;
class ZyrpSessionStringConverter;
class ZyrpSessionSettings;

// The session's picture of one operation: its sequence and type, how its
// negotiation ended, its FIN exchange, its abort with the SIGNALs that
// announce it, a reference count that keeps it registered while session
// threads use it, and the driver table through which every call reaches
// the operation's driver half. This is the one place where the table's codes
// become exceptions: a driver failure (128) is thrown as ZyrpException with
// the driver's exception as cause. No lock of the handler is held while a
// driver entry runs. Each operation derives its handler and fills in the
// eight negotiation hooks.
class ZyrpSessionOperationHandler : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint8_t TYPE_TRANSFER_ = 0x01;
    static constexpr uint8_t TYPE_LOGIN_ = 0x7e;
    static constexpr uint8_t TYPE_LOGOUT_ = 0x7f;

    ZyrpSessionOperationHandler() = default;
    ZyrpSessionOperationHandler(bool established, uint16_t sequence, uint8_t type, bool acceptingSide,
                                ZyrpSessionSettings* properties, ZyrpSessionHub* sessionHandler,
                                ZyrpSessionStringConverter* converter);
    ZyrpSessionOperationHandler(const ZyrpSessionOperationHandler&) = delete;
    ZyrpSessionOperationHandler& operator=(const ZyrpSessionOperationHandler&) = delete;
    ~ZyrpSessionOperationHandler() override;

    static bool s_hasSequence(uint16_t sequence) { return sequence != 0; }
    // Whether an operation of this type may use secondary channels.
    static bool s_supportsMultipleConnection(uint8_t type) { return type == TYPE_TRANSFER_ || type == TYPE_LOGIN_; }

    virtual bool hasSequence() const { return s_hasSequence(_sequence); }
    virtual bool isLastSequence() const { return hasSequence() && _type == TYPE_LOGOUT_; }
    virtual uint16_t getSequence() const { return _sequence; }
    virtual uint8_t getType() const { return _type; }
    // Writes the sequence into an operation message; session-layer messages
    // and a handler without sequence leave it as it is.
    virtual void applySequence(msg::ZyrpMessage* message) const;
    virtual void setSessionHandler(ZyrpSessionHub* sessionHandler);
    virtual void setStringConverter(ZyrpSessionStringConverter* converter);
    virtual bool canJoin(uint16_t sequence) const { return sequence == _sequence; }
    virtual bool canJoin(const ZyrpSessionOperationHandler* other) const {
        return other != nullptr && other->getSequence() == _sequence;
    }

    virtual bool isNegotiated() const;
    virtual uint16_t getNegotiationFailureReason() const;
    // The negotiation ends failed with reason before this side's request
    // could be made; the session goes on.
    void failNegotiationBeforeItsRequest(uint16_t reason) { _onNegotiated(false, reason); }
    // This side's negotiation messages placed for sending whose completion
    // the operation has not seen yet; the session counts them.
    void onNegotiationMessagePlaced() { _negotiationMessagesInFlight.fetch_add(1, std::memory_order_acq_rel); }
    void onNegotiationMessageDone() { _negotiationMessagesInFlight.fetch_sub(1, std::memory_order_acq_rel); }
    bool hasNegotiationMessagesInFlight() const {
        return _negotiationMessagesInFlight.load(std::memory_order_acquire) > 0;
    }
    virtual bool isEstablished() const;
    // The session's ZyrpSessionHub::getSendPaceInForce; -1 before the
    // operation has a session.
    int64_t getSendPaceInForce() const;
    // The session's ZyrpSessionHub::restartSendPace; nothing before the
    // operation has a session.
    void restartSendPace();
    // Joins the transfers that read ahead of the session
    // (ZyrpSessionHub::joinReadAhead); the session, to be left there, or
    // null before the operation has one.
    ZyrpSessionHub* joinReadAhead();
    virtual bool isSessionLevel() const { return _sessionLevel; }
    virtual bool isStarted() const { return _started; }
    virtual void onStarted() { _started = true; }

    // FIN bookkeeping; each recording operation ignores a null message and a
    // message of another operation.
    virtual bool isFinished() const { return _finRespReceived && _finSent && _finRespSent; }
    virtual bool isFinRequested() const { return _finRequested; }
    virtual void onFinRequest(msg::ZyrpRequestMessage* message) const;
    virtual void onFinRequested(const msg::ZyrpRequestMessage* message);
    virtual bool isFinSent() const { return _finSent; }
    virtual void onFinSent(const msg::ZyrpRequestMessage* message);
    virtual bool isFinRespRequested() const { return _finRespRequested; }
    virtual void onFinRespRequest(msg::ZyrpResponseMessage* message) const;
    virtual void onFinRespRequested(const msg::ZyrpResponseMessage* message);
    virtual bool isFinRespSent() const { return _finRespSent; }
    virtual void onFinRespSent(const msg::ZyrpResponseMessage* message);
    virtual bool isFinReceived() const { return _finReceived; }
    virtual void onNotifyFinReceived(const msg::ZyrpRequestMessage* message);
    virtual bool isFinRespReceived() const { return _finRespReceived; }
    virtual void onNotifyFinRespReceived(const msg::ZyrpResponseMessage* message);

    virtual bool isAborted() const { return _aborted; }
    virtual bool isAbortRequested() const;
    virtual uint16_t getAbortReason() const;
    virtual uint32_t getDocAccType() const { return _docAccType; }

    virtual void prepareCallbackResources();
    virtual const std::string& getCallbackScriptParametersSavedPath() const { return _callbackParametersPath; }
    virtual const std::string& getCallbackScriptOutputSavedPath() const { return _callbackOutputPath; }
    virtual SEFOLogHandler* getCallbackScriptParameterOutputLogHandler() const { return _parameterLog; }
    virtual SEFOLogHandler* getCallbackScriptOutputOutputLogHandler() const { return _resultLog; }

    // The operation's own negotiation, driven by the session handler with
    // the REQUEST or RESPONSE of that exchange; exchange is always 2.
    virtual void onNextMessage(msg::ZyrpMessage* message, int exchange) = 0;
    virtual bool isNextMessageRequired(int exchange) = 0;
    virtual void onComplete(msg::ZyrpMessage* message, int exchange) = 0;
    virtual void onCompleted(msg::ZyrpMessage* message, int exchange) = 0;
    virtual void onFail(msg::ZyrpMessage* message, int exchange) = 0;
    virtual void onFailed(msg::ZyrpMessage* message, int exchange) = 0;
    virtual void onNotify(msg::ZyrpMessage* message, int exchange) = 0;
    virtual void onNotified(msg::ZyrpMessage* message, int exchange) = 0;

    // Arms the abort SIGNALs; false while earlier ones are still pending.
    // Never throws.
    bool abort(uint16_t reason) noexcept;
    // Hands over the pending abort SIGNAL, else the pending no-more-messages
    // SIGNAL; false when out is null or full or none is pending.
    bool nextSignalMessage(msg::ZyrpSignalMessage** out);

    // False once unloading has begun.
    bool retain();
    // SefoIllegalStateException at count 0.
    void release();
    // Refuses further references and waits until every holder let go.
    void waitForUnloading();

    void loadDriver(const _ZFMP_SESS_DRIVER* table);
    void unloadDriver() noexcept;
    bool isDriverLoaded() const;

    // The calls into the driver half. code receives the table's answer: 0,
    // 127 (not handled, also for an empty word), 254 (no table or no
    // context) or what else the driver returned; 128 is thrown.
    bool isNotAnyMoreRequestesPerformed(int& code);
    bool isNotAnyMoreNotificationArizes(int& code);
    void noTransportWorkAnyMore(int& code);
    void noFurtherNotification(int& code);
    void nextMessage(msg::ZyrpRequestMessage** request, msg::ZyrpResponseMessage** response,
                     msg::ZyrpFileRequestMessage** fileRequest, msg::ZyrpDataChunkMessage** dataChunk,
                     msg::ZyrpFileResponseMessage** fileResponse, msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                     msg::ZyrpFileSyncResponseMessage** fileSyncResponse, msg::ZyrpTextBlockMessage** textBlock,
                     msg::ZyrpSignalMessage** signal, int& code);
    void waitForNextMessage(int waitMicroseconds, int& code);
    // Ends the driver's current or next waitForNextMessage at once.
    void wakeForNextMessage(int& code);
    // Hands the loaded driver the session sender's wake-up, once per loaded
    // table: true when the driver took it now (a change it made before went
    // unheard).
    bool giveSenderWake(ZFMP_SESS_WAKE_FN wake, void* context, int& code);
    // The driver that took the wake-up gives it back; a failure is ignored.
    void withdrawSenderWake() noexcept;
    // The event the driver hands over carries this operation's sequence.
    void nextEvent(evt::ZyrpEvent** event, int& code);

#define ZYRP_DECLARE_KIND(Name, Type)              \
    void complete##Name(Type* message, int& code); \
    void fail##Name(Type* message, int& code);     \
    void notify##Name(Type* message, int& code);
    ZYRP_SESSION_OPERATION_KINDS(ZYRP_DECLARE_KIND)
#undef ZYRP_DECLARE_KIND

protected:
    // Records how the negotiation ended and wakes the threads waiting for a
    // driver.
    void _onNegotiated(bool established, uint16_t reason);
    void _setSessionLevel(bool on) {
        _sessionLevel = on;
    }
    void _setDocAccType(uint32_t type) {
        _docAccType = type;
    }
    uint16_t _getSequence() const {
        return _sequence;
    }
    uint8_t _getType() const {
        return _type;
    }
    ZyrpSessionSettings* _sessionProperties() const;
    ZyrpSessionHub* _sessionHandler() const;
    ZyrpSessionStringConverter* _sconv() const;
    bool _hasProtocolVersion() const;
    uint8_t _getProtocolVersion() const;
    uint8_t _getPeerProtocolVersion() const;
    bool _abort(uint16_t reason);

private:
    template <class Word, class... Args>
    void _call(int& code, Word _ZFMP_SESS_DRIVER::*word, Args... args);
    template <class Word, class Message>
    void _complete(int& code, Word _ZFMP_SESS_DRIVER::*word, Message* message);
    template <class Word>
    void _complete(int& code, Word _ZFMP_SESS_DRIVER::*word, msg::ZyrpSignalMessage* message);
    template <class Word, class Message>
    void _notify(int& code, Word _ZFMP_SESS_DRIVER::*word, Message* message);
    // Waits for a driver table while the negotiation may still bring one.
    void _waitForLoadingDriver();

    mutable std::mutex _stateLock;
    std::condition_variable _stateCondition;
    mutable std::mutex _abortLock;
    uint16_t _sequence = 0;
    uint8_t _type = 0;
    [[maybe_unused]] bool _acceptingSide = false;
    bool _negotiated = false;
    uint16_t _negotiationFailureReason = 0;
    bool _established = false;
    bool _sessionLevel = false;
    std::atomic<bool> _started{false};
    std::atomic<int> _negotiationMessagesInFlight{0};
    std::atomic<bool> _finRequested{false};
    std::atomic<bool> _finSent{false};
    std::atomic<bool> _finRespRequested{false};
    std::atomic<bool> _finRespSent{false};
    std::atomic<bool> _finReceived{false};
    std::atomic<bool> _finRespReceived{false};
    std::atomic<bool> _aborted{false};
    bool _abortRequested = false;
    uint16_t _abortReason = 0;
    msg::ZyrpSignalMessage* _pendingAbortSignal = nullptr;
    msg::ZyrpSignalMessage* _pendingNoMoreMessagesSignal = nullptr;
    uint32_t _docAccType = 0;
    ZyrpSessionSettings* _properties = nullptr;
    ZyrpSessionHub* _hub = nullptr;
    ZyrpSessionStringConverter* _converter = nullptr;
    // The references held, and in the top bit whether the handler is being
    // unloaded: retain and release take no lock (every message and file
    // answer of an operation takes and gives back one); only the unloading
    // waits, on the lock and the condition, for the last one to go.
    static constexpr uint32_t UNLOADING = 0x80000000U;
    std::atomic<uint32_t> _references{0};
    std::mutex _referenceLock;
    std::condition_variable _referenceCondition;
    std::atomic<const _ZFMP_SESS_DRIVER*> _driver{nullptr};
    // The table whose driver holds the sender's wake-up.
    std::atomic<const _ZFMP_SESS_DRIVER*> _senderWakeTable{nullptr};
    std::string _callbackParametersPath;
    std::string _callbackOutputPath;
    SEFOLogHandler* _parameterLog = nullptr;
    SEFOLogHandler* _resultLog = nullptr;
};

}  // namespace _zyr::proto
