#include "client/engine-client/ZyrTerminalProxyClientMessages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string.h>

#include "zyrtpipc/commands.h"
#include "zyrtpipc/element.h"

namespace zyrtpc::messages {

namespace {

int channelError() {
    return errno != 0 ? errno : EIO;
}

// Wipes the secrets a message may hold; a no-op for the others.
void wipeRequestSecrets(__ZYRTPIPC_CMD_REQ* request) {
    if (request->cmd_id == ZYRTPIPC_CMD_ID_TERM_CONNECT_START) {
        auto* start = reinterpret_cast<__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START*>(request);
        wipeText(start->passphrase.value);
        wipeText(start->username.value);
    }
}

void wipeResponseSecrets(__ZYRTPIPC_CMD_RESP* response) {
    if (response->cmd_id == ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE) {
        wipeText(reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_PASSPHRASE*>(response)->passphrase.value);
    } else if (response->cmd_id == ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER) {
        wipeText(reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_USER*>(response)->username.value);
    }
}

}  // namespace

void wipeText(char*& text) {
    if (text == nullptr) return;
    explicit_bzero(text, std::strlen(text));
    std::free(text);
    text = nullptr;
}

bool isKnownCommand(uint32_t cmdId) {
    switch (cmdId) {
#define ZYR_CASE(Stem, STRUCT, id) case id:
        ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
        return true;
        default:
            return false;
    }
}

namespace {

template <class Head>
void restoreHead(Head& head, const Head& saved) {
    head = saved;
}

// An operation-create head holds the common settings, whose texts the
// destruction has just freed: only the addressing part comes back.
void restoreHead(__ZYRTPIPC_CMD_REQ_OPERATION_CREATE& head, const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE& saved) {
    head.operation = saved.operation;
}

}  // namespace

int sendRequest(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* request, SendStep* failedAt) {
    SendStep unused = SendStep::header;
    SendStep& step = failedAt != nullptr ? *failedAt : unused;
    step = SendStep::header;
    errno = 0;
    if (!isKnownCommand(request->cmd_id)) return 22;
    if (ZYRTPIPC_send_header_constructed(filter, ZYRTPIPC_CONSTRUCTED_CMD_REQ) != 0) return channelError();
    step = SendStep::body;
    int sent = -1;
    switch (request->cmd_id) {
#define ZYR_CASE(Stem, STRUCT, id)                                             \
    case id: {                                                                 \
        auto* typed = reinterpret_cast<__ZYRTPIPC_CMD_REQ_##STRUCT*>(request); \
        sent = ZYRTPIPC_send_CmdReq##Stem(filter, typed);                      \
        const int error = errno;                                               \
        const auto head = typed->head;                                         \
        wipeRequestSecrets(request);                                           \
        ZYRTPIPC_CmdReq##Stem##Destruct(typed);                                \
        restoreHead(typed->head, head); /* the head stays readable */          \
        errno = error;                                                         \
        break;                                                                 \
    }
        ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
    }
    if (sent != 0) return channelError();
    step = SendStep::footer;
    if (ZYRTPIPC_send_footer_constructed(filter) != 0) return channelError();
    return 0;
}

int sendResponse(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* response) {
    errno = 0;
    if (!isKnownCommand(response->cmd_id)) {
        releaseResponse(response);
        return 22;
    }
    int result = 0;
    if (ZYRTPIPC_send_header_constructed(filter, ZYRTPIPC_CONSTRUCTED_CMD_RESP) != 0) {
        result = channelError();
    } else {
        int sent = -1;
        switch (response->cmd_id) {
#define ZYR_CASE(Stem, STRUCT, id)                                                                             \
    case id:                                                                                                   \
        sent = ZYRTPIPC_send_CmdResp##Stem(filter, reinterpret_cast<__ZYRTPIPC_CMD_RESP_##STRUCT*>(response)); \
        break;
            ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
        }
        if (sent != 0 || ZYRTPIPC_send_footer_constructed(filter) != 0) result = channelError();
    }
    releaseResponse(response);
    return result;
}

namespace {

// One body after its head: the typed structure made, its fields and the
// footer read; nullptr with *error set when any of it fails, the partly
// read structure released.
template <class Typed, class Head, class Recv, class AsBase, class Release>
auto receiveBody(ZYRTPIPC_FILTER* filter, const Head& head, int* error, Typed* typed, Recv recv, AsBase asBase,
                 Release release) -> decltype(asBase(typed)) {
    if (typed == nullptr) {
        *error = ENOMEM;
        return nullptr;
    }
    auto* base = asBase(typed);
    if (recv(filter, typed, &head) != 0 || ZYRTPIPC_recv_footer_constructed(filter) != 0) {
        *error = channelError();
        release(base);
        return nullptr;
    }
    return base;
}

template <class Base>
auto as() {
    return [](auto* typed) { return reinterpret_cast<Base*>(typed); };
}

}  // namespace

__ZYRTPIPC_CMD_REQ* receiveRequest(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ& head, int* error) {
    errno = 0;
    switch (head.cmd_id) {
#define ZYR_CASE(Stem, STRUCT, id)                                                                         \
    case id:                                                                                               \
        return receiveBody(filter, head, error, ZYRTPIPC_CreateCmdReq##Stem(), ZYRTPIPC_recv_CmdReq##Stem, \
                           as<__ZYRTPIPC_CMD_REQ>(), releaseRequest);
        ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
        default:
            *error = 22;
            return nullptr;
    }
}

__ZYRTPIPC_CMD_RESP* receiveResponse(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_RESP& head, int* error) {
    errno = 0;
    switch (head.cmd_id) {
#define ZYR_CASE(Stem, STRUCT, id)                                                                           \
    case id:                                                                                                 \
        return receiveBody(filter, head, error, ZYRTPIPC_CreateCmdResp##Stem(), ZYRTPIPC_recv_CmdResp##Stem, \
                           as<__ZYRTPIPC_CMD_RESP>(), releaseResponse);
        ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
        default:
            *error = 22;
            return nullptr;
    }
}

#define ZYR_DATA_TYPES(X)                       \
    X(Bool, ZYRTPIPC_DATA_TYPE_BOOL)            \
    X(Uint8, ZYRTPIPC_DATA_TYPE_UINT8)          \
    X(Uint16, ZYRTPIPC_DATA_TYPE_UINT16)        \
    X(Uint32, ZYRTPIPC_DATA_TYPE_UINT32)        \
    X(Uint64, ZYRTPIPC_DATA_TYPE_UINT64)        \
    X(Float, ZYRTPIPC_DATA_TYPE_FLOAT)          \
    X(Double, ZYRTPIPC_DATA_TYPE_DOUBLE)        \
    X(Bytes, ZYRTPIPC_DATA_TYPE_BYTES)          \
    X(NTS, ZYRTPIPC_DATA_TYPE_NTS)              \
    X(Tm, ZYRTPIPC_DATA_TYPE_TM)                \
    X(SeqUint16, ZYRTPIPC_DATA_TYPE_SEQ_UINT16) \
    X(SeqNTS, ZYRTPIPC_DATA_TYPE_SEQ_NTS)       \
    X(NormalSeqNTS, ZYRTPIPC_DATA_TYPE_NORMAL_SEQ_NTS)

__ZYRTPIPC_DATA* receiveData(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_DATA& head, int* error) {
    errno = 0;
    switch (head.data_type) {
#define ZYR_CASE(T, type)                                                               \
    case type:                                                                          \
        return receiveBody(                                                             \
            filter, head, error, ZYRTPIPC_CreateDataArg##T(), ZYRTPIPC_recv_DataArg##T, \
            [](ZYRTPIPC_DataArg##T* typed) { return &typed->head; }, releaseData);
        ZYR_DATA_TYPES(ZYR_CASE)
#undef ZYR_CASE
        default:
            *error = 22;
            return nullptr;
    }
}

void releaseRequest(__ZYRTPIPC_CMD_REQ* request) {
    if (request == nullptr) return;
    wipeRequestSecrets(request);
    switch (request->cmd_id) {
#define ZYR_CASE(Stem, STRUCT, id)                                                             \
    case id:                                                                                   \
        ZYRTPIPC_ReleaseCmdReq##Stem(reinterpret_cast<__ZYRTPIPC_CMD_REQ_##STRUCT*>(request)); \
        return;
        ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
        default:
            std::free(request);
    }
}

void releaseResponse(__ZYRTPIPC_CMD_RESP* response) {
    if (response == nullptr) return;
    wipeResponseSecrets(response);
    switch (response->cmd_id) {
#define ZYR_CASE(Stem, STRUCT, id)                                                                \
    case id:                                                                                      \
        ZYRTPIPC_ReleaseCmdResp##Stem(reinterpret_cast<__ZYRTPIPC_CMD_RESP_##STRUCT*>(response)); \
        return;
        ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
        default:
            std::free(response);
    }
}

void releaseData(__ZYRTPIPC_DATA* data) {
    if (data == nullptr) return;
    switch (data->data_type) {
#define ZYR_CASE(T, type)                                                         \
    case type:                                                                    \
        ZYRTPIPC_ReleaseDataArg##T(reinterpret_cast<ZYRTPIPC_DataArg##T*>(data)); \
        return;
        ZYR_DATA_TYPES(ZYR_CASE)
#undef ZYR_CASE
        default:
            std::free(data);
    }
}

}  // namespace zyrtpc::messages
