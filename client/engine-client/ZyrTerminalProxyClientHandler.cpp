/*
 * Carries requests to the engine and matches the responses to the threads that wait for them. A
 * caller opens an exchange with pushCmdReq and collects its answer with nextCmdResp on the same
 * thread, while notifyCmdResp files the answer in between; all three meet under _exchangeLock and
 * its condition. Incoming data takes another path, under _registryLock: it goes to a registered
 * operation, or is pieced together into a terminal notification for the client. createInstance
 * starts the threads; to end them, shutdown asks for the stop and join waits for it.
 */
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"

#include <string.h>

#include <QtGlobal>
#include <chrono>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientOperation.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "client/shell/VeskClientLog.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/data/arg/arg.h"
#include "zyrtpipc/notifications.h"

namespace zyrtpc {

using Clock = std::chrono::steady_clock;

// A std::thread that is destroyed while still joinable ends the process, so destruction waits for
// it. Nothing here asks the thread to stop: that must have happened before, or this blocks until
// run() returns by itself.
ZyrTerminalProxyClientThread::~ZyrTerminalProxyClientThread() {
    _destruct();
}

int ZyrTerminalProxyClientThread::start() {
    try {
        _thread = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        // 0 means started, so an error whose own value is 0 is reported as EAGAIN instead.
        return e.code().value() != 0 ? e.code().value() : EAGAIN;
    }
    return 0;
}

int ZyrTerminalProxyClientThread::join() {
    // A thread never started, or already joined, counts as success, so join() may be called more
    // than once.
    if (!_thread.joinable()) return 0;
    // A thread waiting for its own end would never wake; the caller gets EDEADLK and the thread
    // stays joinable.
    if (_thread.get_id() == std::this_thread::get_id()) return EDEADLK;
    _thread.join();
    return 0;
}

void ZyrTerminalProxyClientThread::_destruct() {
    if (_thread.joinable()) _thread.join();
}

ZyrTerminalProxyClientMutex* ZyrTerminalProxyClientMutex::createInstance() {
    // The nothrow form gives null when memory runs out, so the caller has to check the result.
    return new (std::nothrow) ZyrTerminalProxyClientMutex();
}

ZyrTerminalProxyClientMutex::~ZyrTerminalProxyClientMutex() = default;

int ZyrTerminalProxyClientMutex::lock() {
    _mutex.lock();
    return 0;
}

int ZyrTerminalProxyClientMutex::unlock() {
    _mutex.unlock();
    return 0;
}

ZyrTerminalProxyClientAnswer::~ZyrTerminalProxyClientAnswer() {
    // Unlike a plain memset before a release, explicit_bzero is not dropped by the optimizer, so
    // the answer's characters are overwritten before the string gives up its memory.
    explicit_bzero(text.data(), text.size());
}

ZyrTerminalProxyClientHandler::ZyrTerminalProxyClientHandler(ZYRTPIPC_FILTER* channel, ZyrTerminalProxyClient* client)
    : _channel(channel), _client(client) {}

// Returns a handler whose three threads all started, or null. The members are set before the first
// thread starts, because the threads call back into the handler and reach each other through it.
ZyrTerminalProxyClientHandler* ZyrTerminalProxyClientHandler::createInstance(ZYRTPIPC_FILTER* channel,
                                                                             ZyrTerminalProxyClient* client) {
    auto* handler = new (std::nothrow) ZyrTerminalProxyClientHandler(channel, client);
    if (handler == nullptr) return nullptr;
    handler->_dispatcher = ZyrTerminalProxyClientEventDispatcher::createInstance(handler);
    handler->_sender = ZyrTerminalProxyClientSender::createInstance(channel, handler);
    handler->_receiver = ZyrTerminalProxyClientReceiver::createInstance(channel, handler);
    // The destructor copes with a half-built handler, since deleting a null member does nothing.
    if (handler->_dispatcher == nullptr || handler->_sender == nullptr || handler->_receiver == nullptr) {
        delete handler;
        return nullptr;
    }
    // A thread that cannot be started would leave every caller waiting:
    // the handler is then not made at all.
    if (handler->_dispatcher->start() != 0) {
        delete handler;
        return nullptr;
    }
    // If the receiver fails, the sender is not started at all. Either way the dispatcher already
    // runs by now, so this path needs shutdown() before the delete, which the earlier ones do not.
    if (handler->_receiver->start() != 0 || handler->_sender->start() != 0) {
        handler->shutdown();
        // A receiver blocked in a read ends when the channel is shut.
        qInfo("kob::zyrtpc::handler::create skipped [thread_start_failed].");
        delete handler;
        return nullptr;
    }
    return handler;
}

// Takes no lock, so no other thread may still use the handler. The thread objects go first because
// they work on the exchanges and the registry that are released after them.
ZyrTerminalProxyClientHandler::~ZyrTerminalProxyClientHandler() {
    delete _dispatcher;
    delete _sender;
    delete _receiver;
    for (Exchange& exchange : _exchanges) {
        messages::releaseRequest(exchange.request);
        messages::releaseResponse(exchange.response);
    }
    messages::releaseRequest(_keepAlive);
    for (auto& entry : _registry) {
        // Each registry entry holds one reference. The operation is deleted here only if that was
        // the last one; otherwise its remaining holder does it.
        if (entry.second->refRelease()) delete entry.second;
    }
}

// Only asks the threads to stop and returns without waiting for them; join() does the waiting.
void ZyrTerminalProxyClientHandler::shutdown() {
    if (_sender) _sender->stop();
    if (_receiver) _receiver->stop();
    if (_dispatcher) _dispatcher->stop();
}

bool ZyrTerminalProxyClientHandler::waitForReceiverEnd(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(_endLock);
    // The predicate is tested before sleeping and after each wake-up, so an end that came before
    // the call returns true at once, and false means the bound passed with the receiver still
    // running.
    return _endCondition.wait_for(lock, bound, [this] { return _receiverEnded; });
}

// Wakes three groups in turn: those in waitForReceiverEnd, those waiting on an exchange, and the
// operations' callers. The client is told last, with none of these locks held, so it may call back
// into the handler.
void ZyrTerminalProxyClientHandler::onReceiverEnded() {
    {
        std::lock_guard<std::mutex> lock(_endLock);
        _receiverEnded = true;
    }
    _endCondition.notify_all();
    onThreadEnded();
    // No news comes any more: every operation's waiting caller looks now at
    // why, rather than when its next question is due.
    {
        std::lock_guard<std::mutex> lock(_registryLock);
        // Runs under _registryLock, which is not recursive: wake() must not register or release an
        // operation on this thread.
        for (auto& entry : _registry) entry.second->wake();
    }
    // The channel broke while nobody stopped it: the engine is gone, and
    // the session is told now rather than at its next request.
    if (_client != nullptr && _receiver != nullptr && !_receiver->stopRequested() && _receiver->getErrno() != 0) {
        _client->onEngineLost("IPC receiver is finished unexpectedly.");
    }
}

void ZyrTerminalProxyClientHandler::join() {
    if (_sender) _sender->join();
    if (_receiver) _receiver->join();
    if (_dispatcher) _dispatcher->join();
}

uint16_t ZyrTerminalProxyClientHandler::generateCmdSeq(uint16_t& seq) {
    // The error code is never 0: EINVAL stands in when the call failed without setting errno.
    if (ZYRTPIPC_GenCmdSeq(_channel, &seq) != 0) return static_cast<uint16_t>(errno != 0 ? errno : EINVAL);
    return kOk;
}

// Returns true while the engine can be used. Otherwise quiet decides: true gives false, false
// throws the engine-gone exception. The first match names the cause, so a broken sender is
// reported even if _unanswered is set too. Call it with _exchangeLock held, which guards
// _unanswered.
bool ZyrTerminalProxyClientHandler::_checkErrors(bool quiet) {
    const char* text = nullptr;
    bool unanswered = false;
    if (_sender->isFinished() && _sender->getErrno() != 0) {
        qInfo("kob::zyrtpc::handler::check_errors skipped [sender_error, errno=%d].", _sender->getErrno());
        text = "IPC sender is finished unexpectedly.";
    } else if (_receiver->isFinished() && _receiver->getErrno() != 0) {
        qInfo("kob::zyrtpc::handler::check_errors skipped [receiver_error, errno=%d].", _receiver->getErrno());
        text = "IPC receiver is finished unexpectedly.";
    } else if (_dispatcher->isFinished()) {
        // The sender and the receiver may finish with errno 0 without being an error; the
        // dispatcher's end counts as one whatever its errno.
        qInfo("kob::zyrtpc::handler::check_errors skipped [evt_disptch_error].");
        text = "Event dispatcher is finished unexpectedly.";
    } else if (_unanswered) {
        text = "The ZYR terminal proxy does not answer.";
        unanswered = true;
    }
    if (text == nullptr) return true;
    if (quiet) return false;
    ZyrTerminalProxyClient::throwEngineGone(text, unanswered);
}

namespace {

double elapsedMs(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void noteEngineWait() {
    // The pointer is loaded once, so the value tested is the value called even if another thread
    // resets the observer in between.
    if (void (*observer)() = ZyrTerminalProxyClientHandler::onEngineWait.load()) observer();
}

}  // namespace

std::atomic<void (*)()> ZyrTerminalProxyClientHandler::onEngineWait{nullptr};

namespace {

// The requests the engine answers each on its own, beside the others. A
// limit change is among them: the engine applies it at once, and behind an
// operation's start that waits for the session to let its request out at
// the old limit, the raise that would let it go waited as long.
bool goesAlongside(uint32_t cmdId) {
    if (cmdId == ZYRTPIPC_CMD_ID_TERM_IS_WORKING || cmdId == ZYRTPIPC_CMD_ID_TERM_MODIFY_BWLIMIT) return true;
    // Within the operation family only group 0x01 has to go alone; its other groups go alongside.
    // Outside that family everything but the two commands above goes alone.
    return ZYRTPIPC_CMD_FAMILY(cmdId) == ZYRTPIPC_FAMILY_OPERATION && ZYRTPIPC_CMD_GROUP(cmdId) != 0x01;
}

}  // namespace

// The pointer leads into the vector and is void once an exchange is added or removed, so it must
// not be kept across a wait.
ZyrTerminalProxyClientHandler::Exchange* ZyrTerminalProxyClientHandler::_exchangeOf(std::thread::id caller) {
    for (Exchange& exchange : _exchanges) {
        if (exchange.caller == caller) return &exchange;
    }
    return nullptr;
}

// A request that goes alone needs an empty list, and while it is open nobody else gets in. A
// thread has at most one exchange: with thread A's alongside request open, thread B may open
// another alongside one, but A itself must first collect its answer.
bool ZyrTerminalProxyClientHandler::_mayOpen(bool alone, std::thread::id caller) const {
    for (const Exchange& exchange : _exchanges) {
        if (alone || exchange.alone || exchange.caller == caller) return false;
    }
    return true;
}

// The sequence number decides; without a match the oldest unanswered exchange gets the response,
// so that its caller fails with a mismatch instead of waiting on. With seq 7 opened first and seq
// 9 second, a response with seq 8 goes to 7. Null means that no exchange lacks a response.
ZyrTerminalProxyClientHandler::Exchange* ZyrTerminalProxyClientHandler::_exchangeAnsweredBy(
    const __ZYRTPIPC_CMD_RESP* response) {
    Exchange* oldest = nullptr;
    for (Exchange& exchange : _exchanges) {
        if (exchange.response != nullptr) continue;
        if (exchange.seq == response->seq) return &exchange;
        if (oldest == nullptr || exchange.opened < oldest->opened) oldest = &exchange;
    }
    return oldest;
}

// A negative timeout waits without limit, 0 tries once, a positive one is in milliseconds. Any
// result but kOk means that no exchange was recorded and the request was not released here. After
// kOk the exchange keeps the request until its response is taken.
uint16_t ZyrTerminalProxyClientHandler::pushCmdReq(__ZYRTPIPC_CMD_REQ* request, bool quiet, int timeoutMs) {
    std::unique_lock<std::mutex> lock(_exchangeLock);
    if (!_checkErrors(quiet)) return kFailed;
    const std::thread::id caller = std::this_thread::get_id();
    const bool alone = !goesAlongside(request->cmd_id);
    if (!_mayOpen(alone, caller) && timeoutMs != 0) noteEngineWait();
    const auto start = Clock::now();
    for (;;) {
        // Tried before the timeout is looked at, so a place that comes free right at the deadline
        // is still used.
        if (_mayOpen(alone, caller)) {
            if (_sender == nullptr) return kNone;
            // Read before the request leaves: once queued it belongs to the
            // sender thread, which clears it after writing it.
            Exchange exchange;
            exchange.caller = caller;
            exchange.request = request;
            exchange.cmdId = request->cmd_id;
            exchange.seq = request->seq;
            exchange.alone = alone;
            // The counter only grows, which gives _exchangeAnsweredBy its order of age. A number
            // lost to a failed push does no harm.
            exchange.opened = ++_exchangesOpened;
            const uint16_t pushed = _sender->pushComReq(request);
            if (pushed != 0) return pushed;
            // Recorded after the push, yet no answer can overtake it: notifyCmdResp needs
            // _exchangeLock, which is held from the push to here.
            _exchanges.push_back(exchange);
            _exchangeCondition.notify_all();
            return kOk;
        }
        if (timeoutMs == 0) return kTimedOut;
        if (timeoutMs > 0) {
            const double elapsed = elapsedMs(start);
            if (elapsed > timeoutMs) {
                qDebug(
                    "kob::zyrtpc::handler::push_cmd_req skipped [retry_with_timeout] (elapsed=%f sec, "
                    "timeout=%d msec)",
                    elapsed / 1000.0, timeoutMs);
                return kTimedOut;
            }
        }
        _waitForChange(lock, timeoutMs, start);
        // The wake-up may come from a thread's end or from giveUpUnanswered rather than from a
        // free place.
        if (!_checkErrors(quiet)) return kFailed;
    }
}

// May return without any change for this caller, so it belongs in a loop that looks again. The
// deadline counts from start, so wake-ups do not extend it: with a timeout of 200 and a wake-up
// after 150 ms, the next wait lasts 50 ms.
void ZyrTerminalProxyClientHandler::_waitForChange(std::unique_lock<std::mutex>& lock, int timeoutMs,
                                                   Clock::time_point start) {
    if (timeoutMs < 0) {
        _exchangeCondition.wait(lock);
    } else {
        _exchangeCondition.wait_until(lock, start + std::chrono::milliseconds(timeoutMs));
    }
}

void ZyrTerminalProxyClientHandler::onThreadEnded() {
    // Nothing is changed under the lock, but it is needed: a waiter holds it from its error check
    // until it sleeps, so the notification cannot fall between the two and be lost.
    std::lock_guard<std::mutex> lock(_exchangeLock);
    _exchangeCondition.notify_all();
}

// Must run on the thread that pushed the request; a thread without an exchange gets kNone. With
// kOk the response belongs to the caller, with any other result it is null. kTimedOut leaves the
// exchange open: the thread may ask again, but cannot open its next one until this answer is
// taken.
uint16_t ZyrTerminalProxyClientHandler::nextCmdResp(__ZYRTPIPC_CMD_RESP*& response, bool quiet, int timeoutMs,
                                                    bool patient) {
    response = nullptr;
    std::unique_lock<std::mutex> lock(_exchangeLock);
    if (!_checkErrors(quiet)) return kFailed;
    const std::thread::id caller = std::this_thread::get_id();
    if (_exchangeOf(caller) == nullptr) return kNone;
    if (_exchangeOf(caller)->response == nullptr) noteEngineWait();
    // Since when the engine has not shown that it answers: the request's
    // push, then each keep-alive it answered.
    auto start = Clock::now();
    uint64_t keepAlivesSeen = _keepAlivesAnswered;
    for (;;) {
        // Looked up again after every wait: other exchanges open and end.
        Exchange* exchange = _exchangeOf(caller);
        // The lookup cannot come back null, because an exchange is removed only by its own caller,
        // in _takeResponse.
        if (exchange->response != nullptr) return _takeResponse(exchange, response);
        if (timeoutMs == 0) return kTimedOut;
        // A changed count means that the engine answered a keep-alive since the last look, so a
        // patient wait begins its timeout anew.
        if (patient && _keepAlivesAnswered != keepAlivesSeen) {
            keepAlivesSeen = _keepAlivesAnswered;
            start = Clock::now();
        }
        if (timeoutMs > 0 && _waitIsOver(*exchange, timeoutMs, patient, start)) return kTimedOut;
        _waitForChange(lock, timeoutMs, start);
        if (!_checkErrors(quiet)) return kFailed;
    }
}

uint16_t ZyrTerminalProxyClientHandler::_takeResponse(Exchange* exchange, __ZYRTPIPC_CMD_RESP*& response) {
    uint16_t result = kOk;
    __ZYRTPIPC_CMD_RESP* taken = exchange->response;
    // Both are compared because the response may have been assigned by age and not by its sequence
    // number.
    if (taken->seq == exchange->seq && taken->cmd_id == exchange->cmdId) {
        response = taken;
    } else {
        qInfo("kob::zyrtpc::handler::next_cmd_resp skipped [mismatch] (expected %08X seq %u, got %08X seq %u).",
              exchange->cmdId, static_cast<unsigned>(exchange->seq), taken->cmd_id, static_cast<unsigned>(taken->seq));
        messages::releaseResponse(taken);
        result = kFailed;
    }
    // The exchange ends on a mismatch as well. The request is released before the erase, after
    // which the pointer no longer leads to this exchange.
    _sender->releaseRequest(exchange->request);
    _exchanges.erase(_exchanges.begin() + (exchange - _exchanges.data()));
    // Threads held back in pushCmdReq may now find their place free.
    _exchangeCondition.notify_all();
    return result;
}

// True ends the wait. A patient waiter first gets a keep-alive and a new start. Take a timeout of
// 1000 and another waiter's keep-alive sent at 600: at just over 1000 it has been out for only
// some 400 ms, so start moves to 600, and without an answer the wait ends just after 1600.
bool ZyrTerminalProxyClientHandler::_waitIsOver(const Exchange& exchange, int timeoutMs, bool patient,
                                                Clock::time_point& start) {
    const double elapsed = elapsedMs(start);
    if (elapsed <= timeoutMs) return false;
    // Another waiter's keep-alive serves this one too.
    const bool keepAliveOut = _keepAlive != nullptr;
    // Three cases give up: an impatient caller, a keep-alive that itself went unanswered for
    // longer than the timeout, and one that could not be sent.
    if (!patient || (keepAliveOut && elapsedMs(_keepAliveSentAt) > timeoutMs) || (!keepAliveOut && !_sendKeepAlive())) {
        qDebug("kob::zyrtpc::handler::push_cmd_resp skipped [retry_with_timeout] (elapsed=%f sec, timeout=%d msec)",
               elapsed / 1000.0, timeoutMs);
        return true;
    }
    if (!keepAliveOut) {
        qInfo("kob::zyrtpc::handler::next_cmd_resp keep_alive sent (%08X seq %u unanswered for %d msec).",
              exchange.cmdId, static_cast<unsigned>(exchange.seq), timeoutMs);
    }
    start = _keepAliveSentAt;
    return false;
}

// Needs _exchangeLock. The keep-alive has its own slot outside _exchanges, so it can leave even
// while a request that goes alone is open, and there is at most one at a time. When it fails after
// creating the request, it releases it here.
bool ZyrTerminalProxyClientHandler::_sendKeepAlive() {
    if (_keepAlive != nullptr || _sender == nullptr) return false;
    auto* request = ZYRTPIPC_CreateCmdReqTermIsWorking();
    if (request == nullptr) return false;
    request->head.term_id = _client != nullptr ? _client->getTerminalId() : 0;
    uint16_t seq = 0;
    if (generateCmdSeq(seq) != kOk) {
        messages::releaseRequest(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request));
        return false;
    }
    auto* plain = reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request);
    plain->seq = seq;
    if (_sender->pushComReq(plain) != 0) {
        messages::releaseRequest(plain);
        return false;
    }
    _keepAlive = plain;
    _keepAliveSeq = seq;
    _keepAliveSentAt = Clock::now();
    return true;
}

void ZyrTerminalProxyClientHandler::giveUpUnanswered() {
    std::lock_guard<std::mutex> lock(_exchangeLock);
    // Nothing in this class's code here sets it back: from now on _checkErrors fails each push and
    // each wait, including those woken below.
    _unanswered = true;
    _exchangeCondition.notify_all();
}

uint16_t ZyrTerminalProxyClientHandler::pushCmdResp(__ZYRTPIPC_CMD_RESP* response) {
    if (_sender == nullptr) return kNone;
    return _sender->pushComResp(response);
}

// kOk means the handler took the response over, either stored for its caller or released. With
// kNone it stays with whoever delivered it.
uint16_t ZyrTerminalProxyClientHandler::notifyCmdResp(__ZYRTPIPC_CMD_RESP* response) {
    std::lock_guard<std::mutex> lock(_exchangeLock);
    // The sequence number is compared as well because a caller may have an ordinary request with
    // this same command open; that answer has to reach its exchange.
    if (_keepAlive != nullptr && response->seq == _keepAliveSeq &&
        response->cmd_id == ZYRTPIPC_CMD_ID_TERM_IS_WORKING) {
        // Any answer shows the engine answers; every late wait looks.
        _sender->releaseRequest(_keepAlive);
        _keepAlive = nullptr;
        ++_keepAlivesAnswered;
        messages::releaseResponse(response);
        _exchangeCondition.notify_all();
        return kOk;
    }
    // A response while no request waits (a late one, given up on) would
    // be taken as the answer to the next request: it is refused.
    Exchange* exchange = _exchangeAnsweredBy(response);
    if (exchange == nullptr) return kNone;
    exchange->response = response;
    _exchangeCondition.notify_all();
    return kOk;
}

// Only group 2 of the terminal and the operation family is passed on to the dispatcher; for
// anything else kFailed comes back and the request is not released here.
uint16_t ZyrTerminalProxyClientHandler::notifyCmdReq(__ZYRTPIPC_CMD_REQ* request) {
    const uint8_t family = ZYRTPIPC_CMD_FAMILY(request->cmd_id);
    const uint8_t group = ZYRTPIPC_CMD_GROUP(request->cmd_id);
    if (family == ZYRTPIPC_FAMILY_TERM && group == 2) return _dispatcher->notifyCmdReqTermConfirm(request);
    if (family == ZYRTPIPC_FAMILY_OPERATION && group == 2) return _dispatcher->notifyCmdReqOperationConfirm(request);
    return kFailed;
}

ZyrTerminalProxyClientOperation* ZyrTerminalProxyClientHandler::_findOperation(uint16_t terminalId,
                                                                               uint16_t operationId) {
    // The terminal takes the upper 16 bits and the operation the lower: terminal 3 with operation
    // 5 gives 0x00030005. The cast comes before the shift so that ids from 0x8000 up do not
    // overflow a signed int. The caller holds _registryLock.
    const auto found = _registry.find(static_cast<uint32_t>(terminalId) << 16 | operationId);
    return found == _registry.end() ? nullptr : found->second;
}

uint16_t ZyrTerminalProxyClientHandler::notifyData(__ZYRTPIPC_DATA* data) {
    // Held through the whole delivery, so the operation cannot be released and deleted halfway.
    // The operation and the client's notification callbacks therefore run under it and must not
    // register, release or count operations on this thread.
    std::lock_guard<std::mutex> lock(_registryLock);
    qCDebug(kobLog, "kob::zyrtpc::handler::recv_data term_id %u op_id %u ...", data->term_id, data->operation_id);
    const uint16_t result = _routeData(data);
    qCDebug(kobLog, "kob::zyrtpc::handler::recv_data done.");
    return result;
}

uint16_t ZyrTerminalProxyClientHandler::_routeData(__ZYRTPIPC_DATA* data) {
    ZyrTerminalProxyClientOperation* operation = _findOperation(data->term_id, data->operation_id);
    if (operation != nullptr) {
        qCDebug(kobLog, "kob::zyrtpc::handler::recv_data op_found.");
        switch (operation->getIndicator()) {
            case ZyrTerminalProxyClientOperation::kTransfer:
            case ZyrTerminalProxyClientOperation::kListRaw:
            case ZyrTerminalProxyClientOperation::kPrintWorkingDirectory:
                return operation->notifyData(data);
            default:
                return kFailed;
        }
    }
    // Operation id 0 addresses the terminal itself. Data for another id that is not registered is
    // released and still reported as kOk.
    if (data->operation_id == 0) {
        qDebug("kob::zyrtpc::handler::recv_data not_for_op.");
        _assembleTerminalNotification(data);
    } else {
        messages::releaseData(data);
    }
    return kOk;
}

namespace {

constexpr uint16_t TCP_THROUGHPUT = ZYRTPIPC_NOTIFY_THROUGHPUT_OF(ZYRTPIPC_NOTIFY_PROTOCOL_TCP);
constexpr uint16_t KELV_THROUGHPUT = ZYRTPIPC_NOTIFY_THROUGHPUT_OF(ZYRTPIPC_NOTIFY_PROTOCOL_KELV);
constexpr uint16_t WS_THROUGHPUT = ZYRTPIPC_NOTIFY_THROUGHPUT_OF(ZYRTPIPC_NOTIFY_PROTOCOL_WS);
constexpr uint16_t MIXED_THROUGHPUT = ZYRTPIPC_NOTIFY_THROUGHPUT_OF(ZYRTPIPC_NOTIFY_PROTOCOL_MIXED);

bool startsNotification(uint16_t code) {
    switch (code) {
        case ZYRTPIPC_NOTIFY_CONNECTION_CONNECTED:
        case ZYRTPIPC_NOTIFY_SESSION_NEGOTIATED:
        case ZYRTPIPC_NOTIFY_CONNECTION_CONNECTING:
        case ZYRTPIPC_NOTIFY_HOSTNAME_RESOLVING:
        case ZYRTPIPC_NOTIFY_AUTHENTICATION_COMPLETED:
        case ZYRTPIPC_NOTIFY_RECORDING_PATH:
        case MIXED_THROUGHPUT:
        case WS_THROUGHPUT:
        case KELV_THROUGHPUT:
        case TCP_THROUGHPUT:
            return true;
        default:
            return false;
    }
}

// How many texts complete a notification.
int textsToComplete(uint16_t code) {
    // The last text completes the notification, so numbers that belong to it have to arrive before
    // that text.
    return code == ZYRTPIPC_NOTIFY_CONNECTION_CONNECTED || code == ZYRTPIPC_NOTIFY_SESSION_NEGOTIATED ? 3 : 1;
}

std::string textOf(const __ZYRTPIPC_DATA* data) {
    const auto* text = reinterpret_cast<const ZYRTPIPC_DataArgNTS*>(data);
    // Building a std::string from a null pointer is undefined, so an unset or null text becomes an
    // empty one.
    return text->unset || text->value == nullptr ? std::string() : std::string(text->value);
}

}  // namespace

// A notification is the signal code and the values after it. Every known
// signal code starts a new one, so that a notification the engine broke
// off never swallows the ones after it; a value that belongs to nothing is
// dropped.
void ZyrTerminalProxyClientHandler::_takeNotificationWord(uint32_t value) {
    const auto code = static_cast<uint16_t>(value >> 16);
    // A signal word has its code in the upper half and zero in the lower. With 0x1234 as a known
    // code, 0x12340000 starts a notification, while 0x12340001 is a value for the pending one; of
    // several such values the last stays.
    if ((value & 0xFFFF) != 0 || (code != ZYRTPIPC_NOTIFY_AUTHENTICATION_STARTED && !startsNotification(code))) {
        if (_pending) _pending->value32 = static_cast<int32_t>(value);
        return;
    }
    if (_pending)
        qInfo("kob::zyrtpc::handler::recv_data dropped [incomplete, %04X].", _pending->command << 8 | _pending->flags);
    _pending.reset();
    if (code == ZYRTPIPC_NOTIFY_AUTHENTICATION_STARTED) {
        // This signal has no values after it, so it is reported at once and leaves nothing
        // pending.
        _client->onAuthenticating();
        return;
    }
    _pending.emplace();
    // The code is kept as two bytes, 0x1234 as 0x12 and 0x34, and put together again with command
    // << 8 | flags wherever it is compared.
    _pending->command = static_cast<uint8_t>(code >> 8);
    _pending->flags = static_cast<uint8_t>(code);
    qDebug("kob::zyrtpc::handler::recv_data uint32 cmd=%02X flags=%02X.", _pending->command, _pending->flags);
}

// Takes over the data and releases it on each path. Pieces that arrive while nothing is pending,
// or that do not suit the pending code, are ignored.
void ZyrTerminalProxyClientHandler::_assembleTerminalNotification(__ZYRTPIPC_DATA* data) {
    switch (data->data_type) {
        case ZYRTPIPC_DATA_TYPE_UINT32:
            _takeNotificationWord(reinterpret_cast<ZYRTPIPC_DataArgUint32*>(data)->value);
            break;
        case ZYRTPIPC_DATA_TYPE_UINT16:
            if (_pending) {
                const uint16_t code = _pending->command << 8 | _pending->flags;
                if (code == ZYRTPIPC_NOTIFY_CONNECTION_CONNECTED || code == ZYRTPIPC_NOTIFY_SESSION_NEGOTIATED ||
                    code == ZYRTPIPC_NOTIFY_AUTHENTICATION_COMPLETED) {
                    _pending->value16 = reinterpret_cast<ZYRTPIPC_DataArgUint16*>(data)->value;
                }
            }
            break;
        case ZYRTPIPC_DATA_TYPE_UINT64:
            if (_pending) {
                const uint16_t code = _pending->command << 8 | _pending->flags;
                if ((code == MIXED_THROUGHPUT || code == WS_THROUGHPUT || code == KELV_THROUGHPUT ||
                     code == TCP_THROUGHPUT) &&
                    _pending->values64 < 2) {
                    _pending->value64[_pending->values64++] = reinterpret_cast<ZYRTPIPC_DataArgUint64*>(data)->value;
                }
            }
            break;
        case ZYRTPIPC_DATA_TYPE_NTS:
            if (_pending) {
                if (_pending->texts < 3) _pending->text[_pending->texts] = textOf(data);
                ++_pending->texts;
                if (_pending->texts >= textsToComplete(_pending->command << 8 | _pending->flags)) {
                    // The text was already copied into the pending notification, so the data can
                    // go before the callback runs. The return keeps it from being released a
                    // second time below.
                    messages::releaseData(data);
                    _completePending();
                    return;
                }
            }
            break;
        default:
            break;
    }
    messages::releaseData(data);
}

void ZyrTerminalProxyClientHandler::_completePending() {
    // Copied and cleared before the callback, so that a listener that throws leaves no finished
    // notification behind for the next pieces to land in.
    const ZyrTerminalProxyClientPendingNotification n = *_pending;
    _pending.reset();
    const uint16_t code = n.command << 8 | n.flags;
    try {
        switch (code) {
            case ZYRTPIPC_NOTIFY_HOSTNAME_RESOLVING:
                _client->onHostnameResolving(n.text[0]);
                break;
            case ZYRTPIPC_NOTIFY_CONNECTION_CONNECTING:
                _client->onConnecting(n.text[0]);
                break;
            case ZYRTPIPC_NOTIFY_CONNECTION_CONNECTED:
                _client->onConnectionNegotiated(n.text[0], n.value16, n.value32, n.text[1], n.text[2]);
                break;
            case ZYRTPIPC_NOTIFY_SESSION_NEGOTIATED:
                _client->onSessionNegotiated(n.value16, n.text[0], n.text[1], n.text[2]);
                break;
            case ZYRTPIPC_NOTIFY_AUTHENTICATION_COMPLETED:
                // A 16-bit value of 0 means that the authentication succeeded; the same value is
                // also passed on as the last argument.
                _client->onAuthenticationNegotiated(n.value16 == 0, n.text[0], n.value16);
                break;
            case ZYRTPIPC_NOTIFY_RECORDING_PATH:
                _client->onStatRecordingPathNotified(n.text[0]);
                break;
            case MIXED_THROUGHPUT:
                _client->onMixedStatNotified(n.text[0], n.value64[0], n.value64[1]);
                break;
            case WS_THROUGHPUT:
                _client->onWsStatNotified(n.text[0], n.value64[0], n.value64[1]);
                break;
            case KELV_THROUGHPUT:
                _client->onKelvStatNotified(n.text[0], n.value64[0], n.value64[1]);
                break;
            case TCP_THROUGHPUT:
                _client->onTcpStatNotified(n.text[0], n.value64[0], n.value64[1]);
                break;
            default:
                break;
        }
    } catch (...) {
        // A listener's failure is not the session's.
        qInfo("kob::zyrtpc::handler::recv_data callback exception.");
    }
}

uint16_t ZyrTerminalProxyClientHandler::onOperationCreated(uint16_t terminalId, uint16_t operationId,
                                                           ZyrTerminalProxyClientOperation* operation) {
    std::lock_guard<std::mutex> lock(_registryLock);
    const uint32_t key = static_cast<uint32_t>(terminalId) << 16 | operationId;
    // The registry takes a reference only for an entry it really adds. If the key is already
    // there, the earlier operation stays, the new one gets no reference, and the result is kOk all
    // the same.
    if (_registry.emplace(key, operation).second) operation->refRetain();
    return kOk;
}

uint16_t ZyrTerminalProxyClientHandler::onOperationReleased(uint16_t terminalId, uint16_t operationId) {
    std::lock_guard<std::mutex> lock(_registryLock);
    const auto found = _registry.find(static_cast<uint32_t>(terminalId) << 16 | operationId);
    // Releasing an unknown or already released operation is no error.
    if (found == _registry.end()) return kOk;
    ZyrTerminalProxyClientOperation* operation = found->second;
    // Erased before the reference is dropped, so no lookup can find a deleted operation. The
    // delete runs under _registryLock, so the destructor must not come back to the registry.
    _registry.erase(found);
    if (operation->refRelease()) delete operation;
    return kOk;
}

size_t ZyrTerminalProxyClientHandler::operationCount() {
    std::lock_guard<std::mutex> lock(_registryLock);
    return _registry.size();
}

void ZyrTerminalProxyClientHandler::throwFatal(const std::string& message) {
    ZyrTerminalProxyClient::throwFatal(message, false);
}

void ZyrTerminalProxyClientHandler::throwError(const std::string& message) {
    ZyrTerminalProxyClient::throwError(message);
}

// The reason supplies both the explanation in the text and whether the exception counts as a
// disconnect, as an idle timeout does; the category has no effect on either.
void ZyrTerminalProxyClientHandler::throwError(const std::string& message, uint8_t category, uint16_t reason) {
    ZyrTerminalProxyClient::throwError(message, category, reason, false);
}

std::string ZyrTerminalProxyClientHandler::makeErrorMessage(uint8_t category, uint16_t reason) {
    return ZyrTerminalProxyClient::makeErrorMessage(category, reason);
}

std::string ZyrTerminalProxyClientHandler::getCurrentDirectory() {
    std::lock_guard<std::mutex> lock(_directoryLock);
    // Returns a copy made under the lock, so a later setCurrentDirectory does not change what the
    // caller holds.
    return _currentDirectory;
}

void ZyrTerminalProxyClientHandler::setCurrentDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(_directoryLock);
    _currentDirectory = directory;
}

// An exception from the client becomes kFailed and does not reach the calling thread. The answer
// may be partly filled by then, so it counts only with kOk. The two requests below follow the same
// rule.
uint16_t ZyrTerminalProxyClientHandler::onUsernameInputRequested(const std::string& hostname,
                                                                 ZyrTerminalProxyClientAnswer& answer) {
    try {
        _client->onUsernameInputRequested(hostname, answer);
    } catch (...) {
        return kFailed;
    }
    return kOk;
}

// The reply goes into the caller's answer object, which wipes its text when it is destroyed; a
// copy made elsewhere does not get that.
uint16_t ZyrTerminalProxyClientHandler::onPassphraseInputRequested(const std::string& hostname,
                                                                   const std::string& username,
                                                                   const std::string& prompt,
                                                                   const std::string& prePrompt,
                                                                   ZyrTerminalProxyClientAnswer& answer) {
    try {
        _client->onPassphraseInputRequested(hostname, username, prompt, prePrompt, answer);
    } catch (...) {
        return kFailed;
    }
    return kOk;
}

uint16_t ZyrTerminalProxyClientHandler::onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                                             const std::string& fingerprint, bool newUnknownHostKey,
                                                             bool hitAlternativeKnownHostKey,
                                                             ZyrTerminalProxyClientAnswer& answer) {
    try {
        _client->onKnownHostRequested(hostname, algorithm, fingerprint, newUnknownHostKey, hitAlternativeKnownHostKey,
                                      answer);
    } catch (...) {
        return kFailed;
    }
    return kOk;
}

}  // namespace zyrtpc
