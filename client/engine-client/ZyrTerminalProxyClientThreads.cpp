/*
 * Runs the two directions of an engine channel as loops. The sender sleeps on a locked queue,
 * takes one message at a time and writes it if its command id belongs to this side; the receiver
 * reads a header, picks the reader for that element and hands the result to the handler. In both
 * loops a non-zero code from a step ends the run and stays readable as the error number, while an
 * element the handler refuses is counted and the receiver reads on. Requests stay owned outside
 * the sender, so releasing one has to be settled with the queue and with the write under way, all
 * under one lock. Each run marks itself finished before it tells the handler that it ended.
 */
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"

#include <cerrno>
#include <chrono>

#include <QtGlobal>

#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/shell/VeskClientLog.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/element.h"
#include "zyrtpipc/errors.h"

namespace zyrtpc {

// The sender.

namespace {

// The group of the engine's questions and of their answers.
constexpr uint8_t kConfirmGroup = 2;

// What the sender writes: the requests of the terminal and of its
// operations, and the answers to the engine's questions. Process requests
// go over the channel before the threads run, and the engine's questions
// come only the other way.
bool isSendersRequest(uint32_t cmdId) {
    const uint8_t family = ZYRTPIPC_CMD_FAMILY(cmdId);
    return family == ZYRTPIPC_FAMILY_OPERATION ||
           (family == ZYRTPIPC_FAMILY_TERM && ZYRTPIPC_CMD_GROUP(cmdId) != kConfirmGroup);
}

// Takes the confirm group of both families. A terminal command in group 2 is therefore refused as
// a request above and accepted here as an answer, while a terminal command in group 3 is the
// reverse.
bool isSendersAnswer(uint32_t cmdId) {
    const uint8_t family = ZYRTPIPC_CMD_FAMILY(cmdId);
    return (family == ZYRTPIPC_FAMILY_TERM || family == ZYRTPIPC_FAMILY_OPERATION) &&
           ZYRTPIPC_CMD_GROUP(cmdId) == kConfirmGroup;
}

}  // namespace

ZyrTerminalProxyClientSender* ZyrTerminalProxyClientSender::createInstance(ZYRTPIPC_FILTER* channel,
                                                                           ZyrTerminalProxyClientHandler* handler) {
    // With the nothrow form a failed allocation gives null instead of an exception, so the caller
    // has to test the result.
    return new (std::nothrow) ZyrTerminalProxyClientSender(channel, handler);
}

ZyrTerminalProxyClientSender::~ZyrTerminalProxyClientSender() {
    _destruct();
    // Requests belong to the handler's slot; answers are the sender's.
    for (const Message& message : _queue) {
        // The queue holds untyped pointers, so kind decides the cast: 2 was stored by pushComResp.
        // A queued request is passed over here because releasing it as well would free it twice.
        if (message.kind == 2) messages::releaseResponse(static_cast<__ZYRTPIPC_CMD_RESP*>(message.message));
    }
}

// Shared by both push methods, which differ only in the kind they store. On any non-zero result
// the pointer was not queued, so the message still belongs to the caller; after 0 an answer
// belongs to the sender.
uint16_t ZyrTerminalProxyClientSender::_push(uint8_t kind, void* message) {
    std::lock_guard<std::mutex> lock(_queueLock);
    // Tested under the same lock that sets both flags. A message therefore either enters the queue
    // before the end, where the destructor finds it, or is refused; none can slip in after run has
    // finished.
    if (_disabled || _finished) return 127;
    try {
        _queue.push_back(Message{kind, message});
    } catch (const std::bad_alloc&) {
        // Running out of memory while the queue grows is reported as 12, apart from the 127 of a
        // closed queue, and leaves the sender working.
        return 12;
    }
    _queueCondition.notify_all();
    return 0;
}

uint16_t ZyrTerminalProxyClientSender::pushComReq(__ZYRTPIPC_CMD_REQ* request) {
    return _push(1, request);
}

uint16_t ZyrTerminalProxyClientSender::pushComResp(__ZYRTPIPC_CMD_RESP* response) {
    return _push(2, response);
}

// Makes the failure lasting: later pushes get 127, and run leaves its loop at the next check. What
// is still queued stays there unwritten.
void ZyrTerminalProxyClientSender::_disable(uint16_t error) {
    std::lock_guard<std::mutex> lock(_queueLock);
    _disabled = true;
    _errno = error;
    _queueCondition.notify_all();
}

void ZyrTerminalProxyClientSender::stop() {
    std::lock_guard<std::mutex> lock(_queueLock);
    // The flag is atomic, yet it is set under the lock on purpose. Otherwise it could change
    // between the waiting thread's test of its condition and its falling asleep, and the wake-up
    // would be lost.
    _stopRequested = true;
    _queueCondition.notify_all();
}

// Every push, the stop and the disabling wake the thread under the queue's
// lock, so an idle sender sleeps until one of them.
// A failure while waiting or taking (the wait's own exception) gives 127.
uint16_t ZyrTerminalProxyClientSender::_nextMessage(Message& message, bool& taken) {
    qDebug("kob::zyrtpc::sender::next_msg ...");
    taken = false;
    try {
        std::unique_lock<std::mutex> lock(_queueLock);
        // The condition is tested before sleeping and again after each wake-up, so a message
        // pushed earlier is not missed and a spurious wake-up does no harm.
        _queueCondition.wait(lock, [this] { return _stopRequested || _disabled || !_queue.empty(); });
        // Woken by a stop or a disabling with nothing to write: the result is 0 with taken still
        // false, which is no error. If a message is queued when the stop arrives during the wait,
        // that one message is still taken.
        if (_queue.empty()) {
            qDebug("kob::zyrtpc::sender::next_msg skipped [empty].");
            return 0;
        }
        message = _queue.front();
        _queue.pop_front();
        // Set under the same lock hold as the pop. A request is thus found either in the queue or
        // here, and releaseRequest never sees it in neither place while it still has to be
        // written.
        _writing = message.message;
        taken = true;
        qDebug("kob::zyrtpc::sender::next_msg done.");
        return 0;
    } catch (const std::exception& e) {
        qInfo("kob::zyrtpc::sender::next_msg aborted [std_exception, %s].", e.what());
    } catch (...) {
        qInfo("kob::zyrtpc::sender::next_msg aborted [some_thrown].");
    }
    return 127;
}

// Settles the release by where the request is now. Still queued, it is removed and freed, so it is
// never written; being written, it is only marked and run frees it afterwards; otherwise the
// sender no longer holds it and it is freed at once. The caller must not use the pointer after
// this call in any of the three cases.
void ZyrTerminalProxyClientSender::releaseRequest(__ZYRTPIPC_CMD_REQ* request) {
    if (request == nullptr) return;
    std::lock_guard<std::mutex> lock(_queueLock);
    for (auto it = _queue.begin(); it != _queue.end(); ++it) {
        if (it->message == request) {
            _queue.erase(it);
            messages::releaseRequest(request);
            return;
        }
    }
    if (_writing == request) {
        // Freeing now would pull the memory from under the write, which runs without the lock.
        _releaseAfterWrite = true;
        return;
    }
    messages::releaseRequest(request);
}

// Loops over take, check, write and settle until a stop, a failed wait or a failed write. The lock
// is not held during the write, so pushes and releases from other threads go on meanwhile.
void ZyrTerminalProxyClientSender::run() {
    while (!_stopRequested) {
        {
            // Unlike the stop flag, _disabled is a plain bool, so it may be read only under the
            // lock.
            std::lock_guard<std::mutex> lock(_queueLock);
            if (_disabled) break;
        }
        Message message{};
        bool taken = false;
        const uint16_t next = _nextMessage(message, taken);
        if (next != 0) {
            _disable(next);
            break;
        }
        // An empty wake-up goes back to the loop's own tests, which find the stop or the
        // disabling.
        if (!taken) continue;
        int written = 0;
        if (message.kind == 1) {
            auto* request = static_cast<__ZYRTPIPC_CMD_REQ*>(message.message);
            // A request of a foreign family is not written but counts as a failed write with 22,
            // so it disables the sender like a channel error does.
            written = isSendersRequest(request->cmd_id) ? messages::sendRequest(_channel, request) : 22;
        } else {
            auto* response = static_cast<__ZYRTPIPC_CMD_RESP*>(message.message);
            if (isSendersAnswer(response->cmd_id)) {
                written = messages::sendResponse(_channel, response);
            } else {
                // An answer that is not written has left the queue, so neither the destructor nor
                // anyone else would free it later.
                messages::releaseResponse(response);
                written = 22;
            }
        }
        {
            std::lock_guard<std::mutex> lock(_queueLock);
            // The mark can be set only while _writing points at this message, and releaseRequest
            // is given requests, so the cast holds. Since both sides work under the lock, a
            // release during the write is seen here, and one after this block finds _writing null
            // and frees the request itself.
            if (_releaseAfterWrite) messages::releaseRequest(static_cast<__ZYRTPIPC_CMD_REQ*>(message.message));
            _releaseAfterWrite = false;
            _writing = nullptr;
        }
        if (written != 0) {
            qInfo("kob::zyrtpc::sender::run write failed (errno=%d).", written);
            // The loop is not left here; the check at its top sees the disabling and breaks, so
            // the end is reached by the common path.
            _disable(static_cast<uint16_t>(written));
        }
    }
    {
        // Nothing is queued after the end: the answers left are released.
        std::lock_guard<std::mutex> lock(_queueLock);
        _finished = true;
    }
    // Called with the lock released, because the mutex is not recursive and a handler that calls
    // back into the sender would otherwise block itself.
    if (_handler != nullptr) _handler->onThreadEnded();
}

// The receiver.

ZyrTerminalProxyClientReceiver* ZyrTerminalProxyClientReceiver::createInstance(ZYRTPIPC_FILTER* channel,
                                                                               ZyrTerminalProxyClientHandler* handler) {
    return new (std::nothrow) ZyrTerminalProxyClientReceiver(channel, handler);
}

namespace {

// The log's name of each element the receiver takes.
const char* stepOf(uint32_t cmdId) {
    switch (cmdId) {
        case ZYRTPIPC_CMD_ID_TERM_CONFIRM_KNOWN_HOST:
            return "recv_cmdreq term_confirm_known_host";
        case ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER:
            return "recv_cmdreq term_confirm_user";
        case ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE:
            return "recv_cmdreq term_confirm_ppharse";
        case ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR:
            return "recv_cmdreq op_confirm_transfer_init";
        case ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_RESPONDER:
            return "recv_cmdreq op_confirm_transfer_resp";
        case ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF:
            return "recv_cmdreq op_confirm_transfer_init_ff";
        case ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_RESPONDER_FF:
            return "recv_cmdreq op_confirm_transfer_resp_ff";
        case ZYRTPIPC_CMD_ID_TERM_CREATE:
            return "recv_cmdresp term_create";
        case ZYRTPIPC_CMD_ID_TERM_CONNECT_START:
            return "recv_cmdresp term_connect_start";
        case ZYRTPIPC_CMD_ID_TERM_CONNECT_IS_WORKING:
            return "recv_cmdresp term_connect_is_working";
        case ZYRTPIPC_CMD_ID_TERM_CONNECT_GET_RESULT:
            return "recv_cmdresp term_connect_get_result";
        case ZYRTPIPC_CMD_ID_TERM_MODIFY_BWLIMIT:
            return "recv_cmdresp term_modify_bwlimit";
        case ZYRTPIPC_CMD_ID_TERM_IS_WORKING:
            return "recv_cmdresp term_is_working";
        case ZYRTPIPC_CMD_ID_TERM_CLOSE:
            return "recv_cmdresp term_close";
        case ZYRTPIPC_CMD_ID_TERM_ABORT:
            return "recv_cmdresp term_abort";
        case ZYRTPIPC_CMD_ID_TERM_ON_ABORT:
            return "recv_cmdresp term_on_abort";
        case ZYRTPIPC_CMD_ID_TERM_RELEASE:
            return "recv_cmdresp term_release";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER:
            return "recv_cmdresp op_create_tansfer";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_REMOVE:
            return "recv_cmdresp op_create_remove";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_LISTRAW:
            return "recv_cmdresp op_create_listraw";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_MKD:
            return "recv_cmdresp op_create_mkd";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_PWD:
            return "recv_cmdresp op_create_pwd";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_CWD:
            return "recv_cmdresp op_create_cwd";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_RENAME:
            return "recv_cmdresp op_create_rename";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_LINK:
            return "recv_cmdresp op_create_link";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_CHATTR:
            return "recv_cmdresp op_create_chattr";
        case ZYRTPIPC_CMD_ID_OPERATION_CREATE_ROP:
            return "recv_cmdresp op_create_rop";
        case ZYRTPIPC_CMD_ID_OPERATION_START:
            return "recv_cmdresp op_start";
        case ZYRTPIPC_CMD_ID_OPERATION_IS_WORKING:
            return "recv_cmdresp op_is_working";
        case ZYRTPIPC_CMD_ID_OPERATION_SHUTDOWN:
            return "recv_cmdresp op_shutdown";
        case ZYRTPIPC_CMD_ID_OPERATION_GET_RESULT:
            return "recv_cmdresp op_get_result";
        case ZYRTPIPC_CMD_ID_OPERATION_ABORT:
            return "recv_cmdresp op_abort";
        case ZYRTPIPC_CMD_ID_OPERATION_ON_ABORT:
            return "recv_cmdresp op_on_abort";
        case ZYRTPIPC_CMD_ID_OPERATION_RELEASE:
            return "recv_cmdresp op_release";
        default:
            return nullptr;
    }
}

// Besides naming the step, this is the list of accepted data types: _recvData refuses a type for
// which it gives null.
const char* stepOfData(uint32_t dataType) {
    switch (dataType) {
        case ZYRTPIPC_DATA_TYPE_UINT16:
            return "recv_data uint16";
        case ZYRTPIPC_DATA_TYPE_UINT32:
            return "recv_data uint32";
        case ZYRTPIPC_DATA_TYPE_UINT64:
            return "recv_data uint64";
        case ZYRTPIPC_DATA_TYPE_NTS:
            return "recv_data nts";
        default:
            return nullptr;
    }
}

void logStep(const char* step) {
    if (step != nullptr) qCDebug(kobLog, "kob::zyrtpc::receiver::%s ...", step);
}

// What a failed read leaves: the channel's error number, or a code of its
// own for the end of the stream.
uint16_t readError() {
    // Relies on errno having been set to 0 just before the read. A leftover number from an earlier
    // call would otherwise pass for a channel error and hide the end of the stream.
    if (errno == 0) return ZyrTerminalProxyClientReceiver::kEndOfStream;
    return static_cast<uint16_t>(errno);
}

}  // namespace

void ZyrTerminalProxyClientReceiver::run() {
    qDebug("kob::zyrtpc::receiver::run ...");
    const uint16_t result = _run();
    // Stored before _finished, so whoever sees isFinished return true reads the final error
    // number.
    _errno = result;
    _finished = true;
    if (_handler != nullptr) _handler->onReceiverEnded();
    qDebug("kob::zyrtpc::receiver::run done (stop %d errno %u).", _stopRequested.load() ? 1 : 0, result);
}

uint16_t ZyrTerminalProxyClientReceiver::_run() {
    // The stop flag is looked at only between elements; setting it does not by itself interrupt a
    // read that is waiting.
    while (!_stopRequested) {
        uint8_t type = 0;
        errno = 0;
        const int read = ZYRTPIPC_recv_header_constructed(_channel, &type);
        qCDebug(kobLog, "kob::zyrtpc::receiver::run received (type=%u, err=%d).", type, read);
        if (read != 0) return readError();
        uint16_t result = 0;
        switch (type) {
            case ZYRTPIPC_CONSTRUCTED_DATA:
                result = _recvData();
                break;
            case ZYRTPIPC_CONSTRUCTED_CMD_RESP:
                result = _recvCmdResp();
                break;
            case ZYRTPIPC_CONSTRUCTED_CMD_REQ:
                result = _recvCmdReq();
                break;
            default:
                qInfo("kob::zyrtpc::receiver::run skipped [unknown_type, %u].", type);
                // An unknown element type ends the receiver with 127, as its content cannot be
                // read past.
                return 127;
        }
        // Non-zero means the stream cannot be followed further. Elements that were read whole but
        // refused come back as 0 and keep the loop going.
        if (result != 0) return result;
    }
    return 0;
}

// A question is read whole; one the dispatcher cannot take is dropped.
uint16_t ZyrTerminalProxyClientReceiver::_recvCmdReq() {
    qDebug("kob::zyrtpc::receiver::recv_cmdreq ...");
    __ZYRTPIPC_CMD_REQ head{};
    errno = 0;
    if (ZYRTPIPC_recv_CmdReq(_channel, &head) != 0) return readError();
    const uint8_t family = ZYRTPIPC_CMD_FAMILY(head.cmd_id);
    if (family != ZYRTPIPC_FAMILY_TERM && family != ZYRTPIPC_FAMILY_OPERATION) {
        qInfo("kob::zyrtpc::receiver::recv_cmdreq skipped [unknown_family, %08X].", head.cmd_id);
        return 127;
    }
    logStep(stepOf(head.cmd_id));
    int error = 0;
    __ZYRTPIPC_CMD_REQ* request = messages::receiveRequest(_channel, head, &error);
    if (request == nullptr) {
        qInfo("kob::zyrtpc::receiver::recv_cmdreq skipped [unreadable, %08X, %d].", head.cmd_id, error);
        return error == 0 ? kEndOfStream : static_cast<uint16_t>(error);
    }
    // The handler only looks at the request here and the receiver keeps it, so it is released
    // below whether it was taken or dropped.
    const uint16_t taken = _handler->notifyCmdReq(request);
    if (taken != 0) {
        qInfo("kob::zyrtpc::receiver::recv_cmdreq dropped [%08X, %u].", head.cmd_id, taken);
        ++_dropped;
    }
    messages::releaseRequest(request);
    return 0;
}

uint16_t ZyrTerminalProxyClientReceiver::_recvCmdResp() {
    qDebug("kob::zyrtpc::receiver::recv_cmdresp ...");
    __ZYRTPIPC_CMD_RESP head{};
    errno = 0;
    if (ZYRTPIPC_recv_CmdResp(_channel, &head) != 0) return readError();
    const uint8_t family = ZYRTPIPC_CMD_FAMILY(head.cmd_id);
    if (family != ZYRTPIPC_FAMILY_TERM && family != ZYRTPIPC_FAMILY_OPERATION) {
        qInfo("kob::zyrtpc::receiver::recv_cmdresp skipped [unknown_family, %08X].", head.cmd_id);
        return 127;
    }
    if (family == ZYRTPIPC_FAMILY_TERM && ZYRTPIPC_CMD_GROUP(head.cmd_id) == 3) {
        qDebug("kob::zyrtpc::receiver::recv_cmdresp term_connect ...");
    }
    logStep(stepOf(head.cmd_id));
    int error = 0;
    __ZYRTPIPC_CMD_RESP* response = messages::receiveResponse(_channel, head, &error);
    if (response == nullptr) {
        qInfo("kob::zyrtpc::receiver::recv_cmdresp skipped [unreadable, %08X, %d].", head.cmd_id, error);
        return error == 0 ? kEndOfStream : static_cast<uint16_t>(error);
    }
    const uint32_t cmdId = head.cmd_id;
    // On 0 the response passes to the handler and must not be touched again here, which is why the
    // test below uses the copied id. On a refusal it remains the receiver's and is freed.
    if (_handler->notifyCmdResp(response) != 0) {
        qInfo("kob::zyrtpc::receiver::recv_cmdresp dropped [slot_busy, %08X].", cmdId);
        ++_dropped;
        messages::releaseResponse(response);
        return 0;
    }
    if (cmdId == ZYRTPIPC_CMD_ID_TERM_CLOSE || cmdId == ZYRTPIPC_CMD_ID_TERM_ABORT ||
        cmdId == ZYRTPIPC_CMD_ID_TERM_ON_ABORT) {
        // Once the answer to a close or an abort has been delivered, the loop ends after this
        // element with 0, rather than reading on until the channel reports an end. A dropped
        // answer returns earlier and does not stop it.
        _stopRequested = true;
    }
    return 0;
}

uint16_t ZyrTerminalProxyClientReceiver::_recvData() {
    qCDebug(kobLog, "kob::zyrtpc::receiver::recv_data ...");
    __ZYRTPIPC_DATA head{};
    errno = 0;
    if (ZYRTPIPC_recv_Data(_channel, &head) != 0) return readError();
    // The top byte of the type has to be 1; another value gives 127. A type that passes this but
    // is not in stepOfData gives 22, and both end the receiver.
    if ((head.data_type >> 24) != 1) {
        qInfo("kob::zyrtpc::receiver::recv_data skipped [unknown_kind, %08X].", head.data_type);
        return 127;
    }
    // The engine notifies 16-, 32- and 64-bit numbers and texts only.
    const char* step = stepOfData(head.data_type);
    if (step == nullptr) {
        qInfo("kob::zyrtpc::receiver::recv_data skipped [unknown_element, %08X].", head.data_type);
        return 22;
    }
    logStep(step);
    int error = 0;
    __ZYRTPIPC_DATA* data = messages::receiveData(_channel, head, &error);
    if (data == nullptr) {
        qInfo("kob::zyrtpc::receiver::recv_data skipped [unreadable, %08X, %d].", head.data_type, error);
        return error == 0 ? kEndOfStream : static_cast<uint16_t>(error);
    }
    if (head.data_type == ZYRTPIPC_DATA_TYPE_UINT32) {
        qCDebug(kobLog, "kob::zyrtpc::receiver::recv_data uint32 handler %p ...", static_cast<void*>(_handler));
        qCDebug(kobLog, "kob::zyrtpc::receiver::recv_data uint32 notify_uint32 ...");
    }
    // Ownership follows the result as with responses: 0 leaves the data with the handler, anything
    // else leaves it here to be released.
    const uint16_t taken = _handler->notifyData(data);
    if (taken != 0) {
        // One notification nobody takes never ends the session.
        qInfo("kob::zyrtpc::receiver::recv_data dropped [op_id %u, %u].", head.operation_id, taken);
        ++_dropped;
        messages::releaseData(data);
    }
    return 0;
}

}  // namespace zyrtpc
