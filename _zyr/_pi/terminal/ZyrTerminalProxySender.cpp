#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"

#include <chrono>
#include <limits>
#include <new>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxyShared.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "zyrtpipc/_posix/io.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/element.h"

namespace _zyr::_pi::terminal {

namespace {

// The most messages taken for one round of writes.
constexpr size_t WRITE_BATCH = 256;

using SendFunction = int (*)(ZYRTPIPC_FILTER*, const void*);
using ReleaseFunction = void (*)(void*);

template <class T, int (*Send)(ZYRTPIPC_FILTER*, const T*), void (*Release)(T*)>
struct Typed {
    static int send(ZYRTPIPC_FILTER* filter, const void* message) {
        return Send(filter, static_cast<const T*>(message));
    }
    static void release(void* message) { Release(static_cast<T*>(message)); }
};

struct Writer {
    uint32_t id;  // command id or data type
    SendFunction send;
    ReleaseFunction release;
};

// The commands the engine sends: the confirmation requests of both
// families and the responses to every terminal and operation request.
#define ZYRTP_REQUEST_WRITER(Stem, STRUCT, cmdId)                                                               \
    {cmdId, Typed<__ZYRTPIPC_CMD_REQ_##STRUCT, ZYRTPIPC_send_CmdReq##Stem, ZYRTPIPC_ReleaseCmdReq##Stem>::send, \
     Typed<__ZYRTPIPC_CMD_REQ_##STRUCT, ZYRTPIPC_send_CmdReq##Stem, ZYRTPIPC_ReleaseCmdReq##Stem>::release},
#define ZYRTP_RESPONSE_WRITER(Stem, STRUCT, cmdId)                                                                 \
    {cmdId, Typed<__ZYRTPIPC_CMD_RESP_##STRUCT, ZYRTPIPC_send_CmdResp##Stem, ZYRTPIPC_ReleaseCmdResp##Stem>::send, \
     Typed<__ZYRTPIPC_CMD_RESP_##STRUCT, ZYRTPIPC_send_CmdResp##Stem, ZYRTPIPC_ReleaseCmdResp##Stem>::release},
const Writer REQUEST_WRITERS[] = {ZYRTPIPC_COMMANDS(ZYRTP_REQUEST_WRITER)};
const Writer RESPONSE_WRITERS[] = {ZYRTPIPC_COMMANDS(ZYRTP_RESPONSE_WRITER)};
#undef ZYRTP_REQUEST_WRITER
#undef ZYRTP_RESPONSE_WRITER

bool isEngineFamily(uint32_t cmdId) {
    uint8_t family = ZYRTPIPC_CMD_FAMILY(cmdId);
    return family == ZYRTPIPC_FAMILY_TERM || family == ZYRTPIPC_FAMILY_OPERATION;
}
// The confirmation commands: group 2 with a code (an operation's group 2
// without one is operation-start).
bool isConfirmation(uint32_t cmdId) {
    return ZYRTPIPC_CMD_GROUP(cmdId) == 2 && ZYRTPIPC_CMD_CODE(cmdId) != 0;
}

const Writer* findRequestWriter(uint32_t cmdId) {
    if (!isEngineFamily(cmdId) || !isConfirmation(cmdId)) return nullptr;
    for (const Writer& writer : REQUEST_WRITERS) {
        if (writer.id == cmdId) return &writer;
    }
    return nullptr;
}

const Writer* findResponseWriter(uint32_t cmdId) {
    if (!isEngineFamily(cmdId) || isConfirmation(cmdId)) return nullptr;
    for (const Writer& writer : RESPONSE_WRITERS) {
        if (writer.id == cmdId) return &writer;
    }
    return nullptr;
}

// The data arguments the engine sends (time values and growable sequences
// are not among them).
#define ZYRTP_DATA_WRITER(T, TYPE)                                                           \
    {ZYRTPIPC_DATA_TYPE_##TYPE,                                                              \
     Typed<ZYRTPIPC_DataArg##T, ZYRTPIPC_send_DataArg##T, ZYRTPIPC_ReleaseDataArg##T>::send, \
     Typed<ZYRTPIPC_DataArg##T, ZYRTPIPC_send_DataArg##T, ZYRTPIPC_ReleaseDataArg##T>::release},
const Writer DATA_WRITERS[] = {
    ZYRTP_DATA_WRITER(Bool, BOOL) ZYRTP_DATA_WRITER(Uint8, UINT8) ZYRTP_DATA_WRITER(Uint16, UINT16)
        ZYRTP_DATA_WRITER(Uint32, UINT32) ZYRTP_DATA_WRITER(Uint64, UINT64) ZYRTP_DATA_WRITER(Float, FLOAT)
            ZYRTP_DATA_WRITER(Double, DOUBLE) ZYRTP_DATA_WRITER(Bytes, BYTES) ZYRTP_DATA_WRITER(NTS, NTS)
                ZYRTP_DATA_WRITER(SeqUint16, SEQ_UINT16) ZYRTP_DATA_WRITER(SeqNTS, SEQ_NTS)};
#undef ZYRTP_DATA_WRITER

const Writer* findDataWriter(uint32_t dataType) {
    for (const Writer& writer : DATA_WRITERS) {
        if (writer.id == dataType) return &writer;
    }
    return nullptr;
}

uint32_t streamOf(uint16_t termId, uint16_t opId) {
    return static_cast<uint32_t>(termId) << 16 | opId;
}

}  // namespace

ZyrTerminalProxySender* ZyrTerminalProxySender::createInstace(ZYRTPIPC_FILTER* filter) {
    return new (std::nothrow) ZyrTerminalProxySender(filter);
}

ZyrTerminalProxySender::~ZyrTerminalProxySender() {
    if (_thread.joinable()) {
        stop();
        _thread.join();
    }
    for (const _ZYR_TERMINAL_PROXY_MSG& msg : _queue) msg.release(msg.message);
    _queue.clear();
}

int ZyrTerminalProxySender::start() {
    try {
        _thread = std::thread(&ZyrTerminalProxySender::_run, this);
    } catch (const std::exception&) {
        ZYRTP_TRACE(TAG, "zyrtp::term::sender::start failed.");
        return -1;
    }
    return 0;
}

int ZyrTerminalProxySender::stop() {
    std::lock_guard<std::mutex> hold(_queueMutex);
    _stop = true;
    _changed.notify_all();
    return 0;
}

int ZyrTerminalProxySender::join() {
    if (_thread.joinable()) _thread.join();
    return 0;
}

bool ZyrTerminalProxySender::_waitForRoom(std::unique_lock<std::mutex>& hold, size_t count) {
    while (!_disabled && _queue.size() + count > QUEUE_CAPACITY) _changed.wait_for(hold, WAIT_STEP);
    return !_disabled;
}

void ZyrTerminalProxySender::_append(const _ZYR_TERMINAL_PROXY_MSG& msg) {
    _queue.push_back(msg);
    _changed.notify_all();
}

bool ZyrTerminalProxySender::pushCommandRequest(__ZYRTPIPC_CMD_REQ* request, uint16_t* seq) {
    if (request == nullptr) return false;
    const Writer* writer = findRequestWriter(request->cmd_id);
    if (writer == nullptr) {
        ZYRTP_TRACE(TAG, "Sending unknown request is refused (%08x).", request->cmd_id);
        return false;
    }
    std::unique_lock<std::mutex> hold(_queueMutex);
    if (!_waitForRoom(hold, 1)) return false;
    if (ZYRTPIPC_GenCmdSeq(_filter, &request->seq) != 0) return false;
    if (seq != nullptr) *seq = request->seq;
    _append({ZYRTPIPC_CONSTRUCTED_CMD_REQ, request, writer->send, writer->release, false, 0});
    return true;
}

bool ZyrTerminalProxySender::pushCommandResponse(__ZYRTPIPC_CMD_RESP* response) {
    if (response == nullptr) return false;
    const Writer* writer = findResponseWriter(response->cmd_id);
    if (writer == nullptr) {
        ZYRTP_TRACE(TAG, "Sending unknown response is refused (%08x).", response->cmd_id);
        return false;
    }
    std::unique_lock<std::mutex> hold(_queueMutex);
    if (!_waitForRoom(hold, 1)) return false;
    _append({ZYRTPIPC_CONSTRUCTED_CMD_RESP, response, writer->send, writer->release, false, 0});
    return true;
}

bool ZyrTerminalProxySender::pushData(__ZYRTPIPC_DATA* data) {
    ZYRTP_TRACE(TAG, "zyrtp::term::sender::push_data %p ...", static_cast<void*>(data));
    if (data == nullptr) return false;
    const Writer* writer = findDataWriter(data->data_type);
    if (writer == nullptr) {
        ZYRTP_TRACE(TAG, "zyrtp::term::sender::push_data skipped [unknown_type %08x].", data->data_type);
        return false;
    }
    uint32_t stream = streamOf(data->term_id, data->operation_id);
    std::unique_lock<std::mutex> hold(_queueMutex);
    if (!_waitForRoom(hold, 1)) {
        ZYRTP_TRACE(TAG, "zyrtp::term::sender::push_data skipped [sender_disabled].");
        return false;
    }
    _pendingCounts.erase(stream);
    _append({ZYRTPIPC_CONSTRUCTED_DATA, data, writer->send, writer->release, false, stream});
    ZYRTP_TRACE(TAG, "zyrtp::term::sender::push_data done.");
    return true;
}

bool ZyrTerminalProxySender::pushByteCount(uint16_t termId, uint16_t opId, uint32_t code, uint64_t count) {
    uint32_t stream = streamOf(termId, opId);
    {
        std::lock_guard<std::mutex> hold(_queueMutex);
        if (_disabled) return false;
        auto pending = _pendingCounts.find(stream);
        if (pending != _pendingCounts.end() && pending->second.code == code) {
            uint64_t& value = pending->second.value->value;
            value = count > std::numeric_limits<uint64_t>::max() - value ? std::numeric_limits<uint64_t>::max()
                                                                         : value + count;
            return true;
        }
    }
    ZYRTPIPC_DataArgUint32* codeArg = ZYRTPIPC_CreateDataArgUint32();
    ZYRTPIPC_DataArgUint64* valueArg = ZYRTPIPC_CreateDataArgUint64();
    if (codeArg == nullptr || valueArg == nullptr) {
        ZYRTPIPC_ReleaseDataArgUint32(codeArg);
        ZYRTPIPC_ReleaseDataArgUint64(valueArg);
        ZYRTP_TRACE(TAG, "zyrtp::term::sender::push_data skipped [malloc_failed].");
        return false;
    }
    codeArg->head.term_id = valueArg->head.term_id = termId;
    codeArg->head.operation_id = valueArg->head.operation_id = opId;
    codeArg->unset = valueArg->unset = 0;
    codeArg->value = code;
    valueArg->value = count;
    const Writer* codeWriter = findDataWriter(ZYRTPIPC_DATA_TYPE_UINT32);
    const Writer* valueWriter = findDataWriter(ZYRTPIPC_DATA_TYPE_UINT64);
    std::unique_lock<std::mutex> hold(_queueMutex);
    if (!_waitForRoom(hold, 2)) {
        hold.unlock();
        ZYRTPIPC_ReleaseDataArgUint32(codeArg);
        ZYRTPIPC_ReleaseDataArgUint64(valueArg);
        return false;
    }
    _append({ZYRTPIPC_CONSTRUCTED_DATA, codeArg, codeWriter->send, codeWriter->release, false, stream});
    _append({ZYRTPIPC_CONSTRUCTED_DATA, valueArg, valueWriter->send, valueWriter->release, true, stream});
    _pendingCounts[stream] = {code, valueArg};
    return true;
}

void ZyrTerminalProxySender::startDataSequence() {
    _terminalDataSequence.lock();
}

void ZyrTerminalProxySender::endDataSequence() {
    _terminalDataSequence.unlock();
}

bool ZyrTerminalProxySender::isDisabled() {
    std::lock_guard<std::mutex> hold(_queueMutex);
    return _disabled;
}

bool ZyrTerminalProxySender::_nextMessages(std::vector<_ZYR_TERMINAL_PROXY_MSG>& batch) {
    batch.clear();
    std::unique_lock<std::mutex> hold(_queueMutex);
    // Every push, the stop and the disabling notify: an idle sender sleeps.
    _changed.wait(hold, [this] { return !_queue.empty() || _stop || _disabled; });
    if (_queue.empty() || _disabled) return false;
    while (!_queue.empty() && batch.size() < WRITE_BATCH) {
        const _ZYR_TERMINAL_PROXY_MSG& msg = _queue.front();
        if (msg.byteCount) {
            auto pending = _pendingCounts.find(msg.stream);
            if (pending != _pendingCounts.end() && pending->second.value == msg.message) _pendingCounts.erase(pending);
        }
        batch.push_back(msg);
        _queue.pop_front();
    }
    _changed.notify_all();
    return true;
}

bool ZyrTerminalProxySender::_sendMessage(const _ZYR_TERMINAL_PROXY_MSG& msg) {
    bool sent = ZYRTPIPC_send_header_constructed(_filter, msg.kind) == 0 && msg.send(_filter, msg.message) == 0 &&
                ZYRTPIPC_send_footer_constructed(_filter) == 0;
    // Every queued structure begins with the head of its kind.
    if (sent && msg.kind == ZYRTPIPC_CONSTRUCTED_CMD_REQ) {
        ZYRTP_TRACE(TAG, "CMD REQ sent : %d",
                    static_cast<int>(static_cast<const __ZYRTPIPC_CMD_REQ*>(msg.message)->cmd_id));
    } else if (sent && msg.kind == ZYRTPIPC_CONSTRUCTED_CMD_RESP) {
        ZYRTP_TRACE(TAG, "CMD RESP sent : %d",
                    static_cast<int>(static_cast<const __ZYRTPIPC_CMD_RESP*>(msg.message)->cmd_id));
    } else if (sent && msg.kind == ZYRTPIPC_CONSTRUCTED_DATA) {
        ZYRTP_TRACE(TAG, "DATA sent : %d",
                    static_cast<int>(static_cast<const __ZYRTPIPC_DATA*>(msg.message)->data_type));
    }
    ZYRTP_TRACE(TAG, "HEADER sent : %d", msg.kind);
    return sent;
}

void ZyrTerminalProxySender::_disable() {
    {
        std::lock_guard<std::mutex> hold(_queueMutex);
        _disabled = true;
        _pendingCounts.clear();
        _changed.notify_all();
    }
    ZYRTP_TRACE(TAG, "Sending messages is disabled.");
}

// What is queued leaves oldest first, each message one constructed
// element; the messages taken together go out in as few writes as the send
// buffer allows.
void ZyrTerminalProxySender::_run() {
    ZYRTP_TRACE(TAG, "zyrtp::term::sender::run ...");
    std::vector<_ZYR_TERMINAL_PROXY_MSG> batch;
    while (_nextMessages(batch)) {
        bool sent = _ZYRTPIPC_POSIX_corked(_filter, [&] {
                        for (const _ZYR_TERMINAL_PROXY_MSG& msg : batch) {
                            ZYRTP_TRACE(TAG, "zyrtp::term::sender::run msg=%p", msg.message);
                            if (!_sendMessage(msg)) return -1;
                        }
                        return 0;
                    }) == 0;
        for (const _ZYR_TERMINAL_PROXY_MSG& msg : batch) msg.release(msg.message);
        if (!sent) {
            ZYRTP_TRACE(TAG, "zyrtp::term::sender::run disabling [send_failure].");
            _disable();
        }
    }
    ZYRTP_TRACE(TAG, "zyrtp::term::sender::run done.");
}

}  // namespace _zyr::_pi::terminal
