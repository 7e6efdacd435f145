#include "engine/session/operations/ZyrpSessionOperationHandler.h"

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrException.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyruUniqueFileGenerator.h"
#include "engine/session/events/ZyrpCappedPause.h"
#include "engine/session/events/ZyrpEvent.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionSettings.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto {

using msg::ZyrpMessage;
using msg::ZyrpReasonCodes;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;
using msg::ZyrpSignalMessage;

namespace {

constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionOperationHandler";

// A driver failure as the session's own exception, with the driver's heap
// copy as cause (deleted here).
[[noreturn]] void throwDriverFailure(int line, ZFMP_SESS_EXCEPTION driverException) {
    if (driverException == nullptr) throw ZyrpException(CLAZZ, line, uint16_t{0});
    ZyrpException e(CLAZZ, line, driverException, 0);
    delete driverException;
    throw e;
}

// A unique file in directory for one of the callback script's files, its
// full path; ten empty answers of the generator fail naming the file's
// description.
std::string generateCallbackFile(const std::string& directory, const char* suffix, const char* description, int line) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        // An empty answer found the names it tried taken: another process
        // making its files there may have let one go 16 ms later.
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        std::string name =
            _zyr::util::ZyruUniqueFileGenerator::generate(directory, "zyr.cb.", suffix, description, false);
        if (!name.empty()) return directory + "/" + name;
    }
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw _zyr::_rt::ZyrException(
        CLAZZ, line,
        std::string("Generating a file for ") + description +
            " was failed. You could not create a lock file after tries in 10 times (at=" + directory + ").");
}

}  // namespace

ZyrpSessionOperationHandler::ZyrpSessionOperationHandler(bool established, uint16_t sequence, uint8_t type,
                                                         bool acceptingSide, ZyrpSessionSettings* properties,
                                                         ZyrpSessionHub* sessionHandler,
                                                         ZyrpSessionStringConverter* converter)
    : _sequence(sequence),
      _type(type),
      _acceptingSide(acceptingSide),
      _negotiated(established),
      _established(established),
      _properties(properties),
      _hub(sessionHandler),
      _converter(converter) {}

ZyrpSessionOperationHandler::~ZyrpSessionOperationHandler() {
    ZYRLogHandlerRelease(_parameterLog);
    ZYRLogHandlerRelease(_resultLog);
    delete _pendingAbortSignal;
    delete _pendingNoMoreMessagesSignal;
}

void ZyrpSessionOperationHandler::applySequence(ZyrpMessage* message) const {
    if (message == nullptr || message->isSessionLayerMessage() || !hasSequence()) return;
    message->setOperationSequence(_sequence);
}

void ZyrpSessionOperationHandler::setSessionHandler(ZyrpSessionHub* sessionHandler) {
    if (_hub != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _hub = sessionHandler;
}

void ZyrpSessionOperationHandler::setStringConverter(ZyrpSessionStringConverter* converter) {
    if (_converter != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _converter = converter;
}

bool ZyrpSessionOperationHandler::isNegotiated() const {
    std::lock_guard<std::mutex> guard(_stateLock);
    return _negotiated;
}

uint16_t ZyrpSessionOperationHandler::getNegotiationFailureReason() const {
    std::lock_guard<std::mutex> guard(_stateLock);
    return _negotiationFailureReason;
}

bool ZyrpSessionOperationHandler::isEstablished() const {
    std::lock_guard<std::mutex> guard(_stateLock);
    return _established;
}

void ZyrpSessionOperationHandler::_onNegotiated(bool established, uint16_t reason) {
    {
        std::lock_guard<std::mutex> guard(_stateLock);
        _negotiated = true;
        _negotiationFailureReason = reason;
        _established = established;
        if (!established)
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_negotiated op_info_exchange failed (reason=%04X).", reason);
    }
    _stateCondition.notify_all();
}

ZyrpSessionSettings* ZyrpSessionOperationHandler::_sessionProperties() const {
    if (_properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _properties;
}

ZyrpSessionHub* ZyrpSessionOperationHandler::_sessionHandler() const {
    if (_hub == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _hub;
}

ZyrpSessionStringConverter* ZyrpSessionOperationHandler::_sconv() const {
    if (_converter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _converter;
}

int64_t ZyrpSessionOperationHandler::getSendPaceInForce() const {
    return _hub != nullptr ? _hub->getSendPaceInForce() : -1;
}

void ZyrpSessionOperationHandler::restartSendPace() {
    if (_hub != nullptr) _hub->restartSendPace();
}

ZyrpSessionHub* ZyrpSessionOperationHandler::joinReadAhead() {
    if (_hub != nullptr) _hub->joinReadAhead();
    return _hub;
}

bool ZyrpSessionOperationHandler::_hasProtocolVersion() const {
    const ZyrpSessionHub* hub = _sessionHandler();
    return hub->isEstablished() || hub->hasValidatedProtocolVersion() || hub->hasNegotiatingProtocolVersion();
}

uint8_t ZyrpSessionOperationHandler::_getProtocolVersion() const {
    const ZyrpSessionHub* hub = _sessionHandler();
    if (hub->isEstablished()) return _sessionProperties()->getNegotiatedProtocolVersion();
    if (hub->hasValidatedProtocolVersion()) return hub->getValidatedProtocolVersion();
    if (hub->hasNegotiatingProtocolVersion()) return hub->getNegotiatingProtocolVersion();
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

uint8_t ZyrpSessionOperationHandler::_getPeerProtocolVersion() const {
    return _sessionProperties()->getPeerProtocolVersion();
}

// FIN bookkeeping.

void ZyrpSessionOperationHandler::onFinRequest(ZyrpRequestMessage* message) const {
    if (message != nullptr && hasSequence()) message->setOperationSequence(_sequence);
}

void ZyrpSessionOperationHandler::onFinRespRequest(ZyrpResponseMessage* message) const {
    if (message != nullptr && hasSequence()) message->setOperationSequence(_sequence);
}

namespace {
// Sets flag when message belongs to the operation of sequence.
void recordFin(std::atomic<bool>& flag, const ZyrpMessage* message, uint16_t sequence) {
    if (message != nullptr && message->getOperationSequence() == sequence) flag = true;
}
}  // namespace

void ZyrpSessionOperationHandler::onFinRequested(const ZyrpRequestMessage* message) {
    recordFin(_finRequested, message, _sequence);
}
void ZyrpSessionOperationHandler::onFinSent(const ZyrpRequestMessage* message) {
    recordFin(_finSent, message, _sequence);
}
void ZyrpSessionOperationHandler::onNotifyFinReceived(const ZyrpRequestMessage* message) {
    recordFin(_finReceived, message, _sequence);
}
void ZyrpSessionOperationHandler::onFinRespRequested(const ZyrpResponseMessage* message) {
    recordFin(_finRespRequested, message, _sequence);
}
void ZyrpSessionOperationHandler::onFinRespSent(const ZyrpResponseMessage* message) {
    recordFin(_finRespSent, message, _sequence);
}
void ZyrpSessionOperationHandler::onNotifyFinRespReceived(const ZyrpResponseMessage* message) {
    recordFin(_finRespReceived, message, _sequence);
}

// Abort.

bool ZyrpSessionOperationHandler::isAbortRequested() const {
    std::lock_guard<std::mutex> guard(_abortLock);
    return _abortRequested;
}

uint16_t ZyrpSessionOperationHandler::getAbortReason() const {
    std::lock_guard<std::mutex> guard(_abortLock);
    return _abortReason;
}

bool ZyrpSessionOperationHandler::abort(uint16_t reason) noexcept {
    try {
        return _abort(reason);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    return false;
}

bool ZyrpSessionOperationHandler::_abort(uint16_t reason) {
    std::lock_guard<std::mutex> guard(_abortLock);
    if (_pendingAbortSignal != nullptr || _pendingNoMoreMessagesSignal != nullptr) return false;
    std::unique_ptr<ZyrpSignalMessage> abortSignal(ZyrpSignalMessage::createInstance(reason, false));
    std::unique_ptr<ZyrpSignalMessage> noMore;
    if (hasSequence()) noMore.reset(ZyrpSignalMessage::createInstance(ZyrpReasonCodes::REASON_APP_NO_MORE_MSG, false));
    _pendingAbortSignal = abortSignal.release();
    _pendingNoMoreMessagesSignal = noMore.release();
    if (_abortRequested || _aborted) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Abort signal set : 0x%04X", reason);
    } else {
        _abortRequested = true;
        _abortReason = reason;
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Abort set : 0x%04X", reason);
    }
    return true;
}

bool ZyrpSessionOperationHandler::nextSignalMessage(ZyrpSignalMessage** out) {
    if (out == nullptr || *out != nullptr) return false;
    std::lock_guard<std::mutex> guard(_abortLock);
    ZyrpSignalMessage*& pending = _pendingAbortSignal != nullptr ? _pendingAbortSignal : _pendingNoMoreMessagesSignal;
    if (pending == nullptr) return false;
    *out = pending;
    pending = nullptr;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Abort signal retrieved : 0x%04X", (*out)->getResetReason());
    return true;
}

// References.

bool ZyrpSessionOperationHandler::retain() {
    uint32_t word = _references.load(std::memory_order_acquire);
    do {
        if ((word & UNLOADING) != 0) return false;
    } while (!_references.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel));
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "retain done (opseq=%u, ref=%u)", _sequence, (word + 1) & ~UNLOADING);
    return true;
}

void ZyrpSessionOperationHandler::release() {
    uint32_t word = _references.load(std::memory_order_acquire);
    do {
        if ((word & ~UNLOADING) == 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    } while (!_references.compare_exchange_weak(word, word - 1, std::memory_order_acq_rel));
    const uint32_t left = (word - 1) & ~UNLOADING;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "release done (opseq=%u, ref=%u)", _sequence, left);
    if (left != 0 || (word & UNLOADING) == 0) return;
    // The unloader looks at the count under the lock before it waits: taking
    // the lock here lets it either see the count at 0 or be waiting already.
    { const std::lock_guard<std::mutex> guard(_referenceLock); }
    _referenceCondition.notify_all();
}

void ZyrpSessionOperationHandler::waitForUnloading() {
    _references.fetch_or(UNLOADING, std::memory_order_acq_rel);
    // The session's sender holds the operation while it waits on its driver
    // for the next message, up to a quarter of a second once it idled, and
    // nothing the finished operation does ends that wait: a print of the
    // working directory beside a download ended that long after its last
    // answer had come. The wait ends now; no new one can begin, as nobody
    // can take the operation any more.
    try {
        int code = 0;
        wakeForNextMessage(code);
    } catch (...) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "wake_for_unloading failed (opseq=%u).", _sequence);
    }
    std::unique_lock<std::mutex> guard(_referenceLock);
    ZyrpCappedPause pause;
    while ((_references.load(std::memory_order_acquire) & ~UNLOADING) != 0) pause.wait(_referenceCondition, guard);
}

// The driver table.

void ZyrpSessionOperationHandler::loadDriver(const _ZFMP_SESS_DRIVER* table) {
    if (table == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    {
        std::lock_guard<std::mutex> guard(_stateLock);
        const _ZFMP_SESS_DRIVER* none = nullptr;
        if (!_driver.compare_exchange_strong(none, table, std::memory_order_acq_rel))
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_driver done (opseq=%u, driver=%p).", _sequence,
                      static_cast<const void*>(table));
    }
    _stateCondition.notify_all();
}

void ZyrpSessionOperationHandler::unloadDriver() noexcept {
    const _ZFMP_SESS_DRIVER* table = _driver.exchange(nullptr, std::memory_order_acq_rel);
    if (table != nullptr)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "unload_driver done (opseq=%u, driver=%p).", _sequence,
                      static_cast<const void*>(table));
}

bool ZyrpSessionOperationHandler::isDriverLoaded() const {
    const _ZFMP_SESS_DRIVER* table = _driver.load(std::memory_order_acquire);
    return table != nullptr && table->context != nullptr;
}

void ZyrpSessionOperationHandler::_waitForLoadingDriver() {
    std::unique_lock<std::mutex> guard(_stateLock);
    ZyrpCappedPause pause;
    while (_driver.load(std::memory_order_acquire) == nullptr) {
        if (_negotiated && !_established) return;
        pause.wait(_stateCondition, guard);
        // A session that ended will never see the driver loaded: the
        // receiving thread must not wait for it for ever. The session is
        // asked without the state lock.
        if (_hub == nullptr) continue;
        guard.unlock();
        const bool ended = _hub->isFinished(true);
        guard.lock();
        if (ended) return;
    }
}

template <class Word, class... Args>
void ZyrpSessionOperationHandler::_call(int& code, Word _ZFMP_SESS_DRIVER::*word, Args... args) {
    const _ZFMP_SESS_DRIVER* table = _driver.load(std::memory_order_acquire);
    if (table == nullptr || table->context == nullptr) {
        code = ZFMP_SESS_DRIVER_NOT_LOADED_;
        return;
    }
    Word entry = table->*word;
    if (entry == nullptr) {
        code = ZFMP_SESS_DRIVER_NOT_HANDLED_;
        return;
    }
    ZFMP_SESS_EXCEPTION driverException = nullptr;
    code = entry(table->context, args..., &driverException);
    if (code == ZFMP_SESS_DRIVER_THROWN_) throwDriverFailure(__LINE__, driverException);
    // A driver that stored an exception with another code still gave it
    // away: it is not leaked.
    delete driverException;
}

template <class Word, class Message>
void ZyrpSessionOperationHandler::_notify(int& code, Word _ZFMP_SESS_DRIVER::*word, Message* message) {
    if (_aborted) {
        code = ZFMP_SESS_DRIVER_HANDLED_;
        return;
    }
    if (_driver.load(std::memory_order_acquire) == nullptr) _waitForLoadingDriver();
    _call(code, word, message);
}

// A query answer is false unless the entry ran; a failing query is thrown
// like every other entry, so it is never taken for an answer.
bool ZyrpSessionOperationHandler::isNotAnyMoreRequestesPerformed(int& code) {
    bool answer = false;
    _call(code, &_ZFMP_SESS_DRIVER::isNotAnyMoreRequestesPerformed, &answer);
    return code == ZFMP_SESS_DRIVER_HANDLED_ && answer;
}

bool ZyrpSessionOperationHandler::isNotAnyMoreNotificationArizes(int& code) {
    bool answer = false;
    _call(code, &_ZFMP_SESS_DRIVER::isNotAnyMoreRequestesArizes, &answer);
    return code == ZFMP_SESS_DRIVER_HANDLED_ && answer;
}

void ZyrpSessionOperationHandler::noTransportWorkAnyMore(int& code) {
    _call(code, &_ZFMP_SESS_DRIVER::noTransportWorkAnyMore);
}

void ZyrpSessionOperationHandler::noFurtherNotification(int& code) {
    _call(code, &_ZFMP_SESS_DRIVER::noFurtherNotification);
}

void ZyrpSessionOperationHandler::nextMessage(
    ZyrpRequestMessage** request, ZyrpResponseMessage** response, msg::ZyrpFileRequestMessage** fileRequest,
    msg::ZyrpDataChunkMessage** dataChunk, msg::ZyrpFileResponseMessage** fileResponse,
    msg::ZyrpFileSyncRequestMessage** fileSyncRequest, msg::ZyrpFileSyncResponseMessage** fileSyncResponse,
    msg::ZyrpTextBlockMessage** textBlock, ZyrpSignalMessage** signal, int& code) {
    _call(code, &_ZFMP_SESS_DRIVER::nextMessage, request, response, fileRequest, fileResponse, fileSyncRequest,
          fileSyncResponse, dataChunk, textBlock, signal);
}

void ZyrpSessionOperationHandler::waitForNextMessage(int waitMicroseconds, int& code) {
    _call(code, &_ZFMP_SESS_DRIVER::waitForNextMessage, static_cast<unsigned int>(waitMicroseconds));
}

void ZyrpSessionOperationHandler::wakeForNextMessage(int& code) {
    _call(code, &_ZFMP_SESS_DRIVER::wakeForNextMessage);
}

bool ZyrpSessionOperationHandler::giveSenderWake(ZFMP_SESS_WAKE_FN wake, void* context, int& code) {
    const _ZFMP_SESS_DRIVER* table = _driver.load(std::memory_order_acquire);
    code = ZFMP_SESS_DRIVER_HANDLED_;
    if (table != nullptr && _senderWakeTable.load(std::memory_order_acquire) == table) return false;
    _call(code, &_ZFMP_SESS_DRIVER::setSenderWake, wake, context);
    if (code != ZFMP_SESS_DRIVER_HANDLED_) return false;
    _senderWakeTable.store(table, std::memory_order_release);
    return true;
}

void ZyrpSessionOperationHandler::withdrawSenderWake() noexcept {
    if (_senderWakeTable.exchange(nullptr, std::memory_order_acq_rel) == nullptr) return;
    int code = 0;
    try {
        _call(code, &_ZFMP_SESS_DRIVER::setSenderWake, static_cast<ZFMP_SESS_WAKE_FN>(nullptr),
              static_cast<void*>(nullptr));
    } catch (...) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "withdraw_sender_wake failed (opseq=%u).", _sequence);
    }
}

void ZyrpSessionOperationHandler::nextEvent(evt::ZyrpEvent** event, int& code) {
    _call(code, &_ZFMP_SESS_DRIVER::nextEvent, event);
    if (event != nullptr && *event != nullptr) (*event)->setOperationSequence(_sequence);
}

template <class Word, class Message>
void ZyrpSessionOperationHandler::_complete(int& code, Word _ZFMP_SESS_DRIVER::*word, Message* message) {
    _call(code, word, message);
}

// A SIGNAL sent while aborting is the abort's own: the driver does not hear
// of it, and the no-more-messages one ends the abort.
template <class Word>
void ZyrpSessionOperationHandler::_complete(int& code, Word _ZFMP_SESS_DRIVER::*word, ZyrpSignalMessage* message) {
    if (!isAbortRequested()) {
        _call(code, word, message);
        return;
    }
    const uint16_t reason = message != nullptr ? message->getResetReason() : 0;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Signal on aborting : 0x%04X", reason);
    if (reason == ZyrpReasonCodes::REASON_APP_NO_MORE_MSG) _aborted = true;
    code = ZFMP_SESS_DRIVER_HANDLED_;
}

#define ZYRP_DEFINE_KIND(Name, Type)                                             \
    void ZyrpSessionOperationHandler::complete##Name(Type* message, int& code) { \
        _complete(code, &_ZFMP_SESS_DRIVER::complete##Name, message);            \
    }                                                                            \
    void ZyrpSessionOperationHandler::fail##Name(Type* message, int& code) {     \
        _call(code, &_ZFMP_SESS_DRIVER::fail##Name, message);                    \
    }                                                                            \
    void ZyrpSessionOperationHandler::notify##Name(Type* message, int& code) {   \
        _notify(code, &_ZFMP_SESS_DRIVER::notify##Name, message);                \
    }
ZYRP_SESSION_OPERATION_KINDS(ZYRP_DEFINE_KIND)
#undef ZYRP_DEFINE_KIND

// Callback-script resources.

void ZyrpSessionOperationHandler::prepareCallbackResources() {
    ZyrpSessionSettings* properties = _sessionProperties();
    if (!properties->isUsingCallbackScript()) return;
    const std::string directory = properties->getCallbackScriptDataStorePath();
    std::string parameters = generateCallbackFile(directory, ".param", "parameter file of callback", __LINE__);
    std::string output = generateCallbackFile(directory, ".out", "result file of callback", __LINE__);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_callback_resources done (p=%s, o=%s).", parameters.c_str(),
                  output.c_str());
    if (parameters.empty() || output.empty()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    SEFOLogHandler* parameterLog = ZYRLogHandlerCreate(parameters.c_str(), nullptr, false, true, false);
    if (parameterLog == nullptr) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Creating log handler for parameter output was failed (path=%s).",
                     parameters.c_str());
        throw sefo::io::SefoIOException(CLAZZ, __LINE__);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_callback_output log_handler (parameter_output, %p, path=%s).",
                  static_cast<void*>(parameterLog), parameters.c_str());
    SEFOLogHandler* resultLog = ZYRLogHandlerCreate(output.c_str(), nullptr, false, true, false);
    if (resultLog == nullptr) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Creating log handler for result output was failed (path=%s).",
                     output.c_str());
        ZYRLogHandlerRelease(parameterLog);
        throw sefo::io::SefoIOException(CLAZZ, __LINE__);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_callback_output log_handler (result_output, %p, path=%s).",
                  static_cast<void*>(resultLog), output.c_str());
    ZYRLogHandlerRelease(_parameterLog);
    ZYRLogHandlerRelease(_resultLog);
    _callbackParametersPath = std::move(parameters);
    _callbackOutputPath = std::move(output);
    _parameterLog = parameterLog;
    _resultLog = resultLog;
}

}  // namespace _zyr::proto
