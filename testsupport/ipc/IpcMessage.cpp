/*
 * Maps each command of the IPC library to a table entry of type-erased functions, and uses that
 * table to build, read and write a message whose type is known only at run time. Receiving reads
 * the head first, looks up the entry by kind and command id, then allocates and fills the
 * structure through it. Sending goes through the same entry in the order header, structure,
 * footer. A message owns its structure and releases it through the entry it was made from.
 */
#include "testsupport/ipc/IpcMessage.h"

#include <cerrno>
#include <cstdlib>

#include "zyrtpipc/errors.h"

namespace zyrtest {

namespace {

template <typename Struct, typename Given>
using Receive = int (*)(ZYRTPIPC_FILTER*, Struct*, const Given*);

// Expands to two entries for one command, the request and then the response, so the stem
// TermCreate gives CmdReqTermCreate and CmdRespTermCreate. The lambdas capture nothing and so
// convert to plain function pointers, each casting void* back to the structure whose size the
// entry records. The receive pointer of the other kind is null. The closing comma lets expansions
// follow one another in the initializer list.
#define ZYRTPIPC_TEST_COMMAND_INFO(Stem, STRUCT, cmdId)                                                               \
    IpcCommandInfo{                                                                                                   \
        "CmdReq" #Stem,                                                                                               \
        ZYRTPIPC_CONSTRUCTED_CMD_REQ,                                                                                 \
        cmdId,                                                                                                        \
        sizeof(__ZYRTPIPC_CMD_REQ_##STRUCT),                                                                          \
        [](void* c) { return ZYRTPIPC_CmdReq##Stem##Construct(static_cast<__ZYRTPIPC_CMD_REQ_##STRUCT*>(c)); },       \
        [](void* c) { ZYRTPIPC_CmdReq##Stem##Destruct(static_cast<__ZYRTPIPC_CMD_REQ_##STRUCT*>(c)); },               \
        [](ZYRTPIPC_FILTER* f, const void* c) {                                                                       \
            return ZYRTPIPC_send_CmdReq##Stem(f, static_cast<const __ZYRTPIPC_CMD_REQ_##STRUCT*>(c));                 \
        },                                                                                                            \
        [](ZYRTPIPC_FILTER* f, void* c, const __ZYRTPIPC_CMD_REQ* g) {                                                \
            return ZYRTPIPC_recv_CmdReq##Stem(f, static_cast<__ZYRTPIPC_CMD_REQ_##STRUCT*>(c), g);                    \
        },                                                                                                            \
        nullptr},                                                                                                     \
        IpcCommandInfo{                                                                                               \
            "CmdResp" #Stem,                                                                                          \
            ZYRTPIPC_CONSTRUCTED_CMD_RESP,                                                                            \
            cmdId,                                                                                                    \
            sizeof(__ZYRTPIPC_CMD_RESP_##STRUCT),                                                                     \
            [](void* c) { return ZYRTPIPC_CmdResp##Stem##Construct(static_cast<__ZYRTPIPC_CMD_RESP_##STRUCT*>(c)); }, \
            [](void* c) { ZYRTPIPC_CmdResp##Stem##Destruct(static_cast<__ZYRTPIPC_CMD_RESP_##STRUCT*>(c)); },         \
            [](ZYRTPIPC_FILTER* f, const void* c) {                                                                   \
                return ZYRTPIPC_send_CmdResp##Stem(f, static_cast<const __ZYRTPIPC_CMD_RESP_##STRUCT*>(c));           \
            },                                                                                                        \
            nullptr,                                                                                                  \
            [](ZYRTPIPC_FILTER* f, void* c, const __ZYRTPIPC_CMD_RESP* g) {                                           \
                return ZYRTPIPC_recv_CmdResp##Stem(f, static_cast<__ZYRTPIPC_CMD_RESP_##STRUCT*>(c), g);              \
            }},

}  // namespace

// Built on the first call and never changed afterwards, so pointers to its entries stay valid
// while messages hold them.
const std::vector<IpcCommandInfo>& ipcCommands() {
    static const std::vector<IpcCommandInfo> commands = {ZYRTPIPC_COMMANDS(ZYRTPIPC_TEST_COMMAND_INFO)};
    return commands;
}

// Both keys are needed, because a request and its response share one command id.
const IpcCommandInfo* findIpcCommand(uint8_t kind, uint32_t cmdId) {
    for (const IpcCommandInfo& info : ipcCommands()) {
        if (info.kind == kind && info.cmdId == cmdId) return &info;
    }
    return nullptr;
}

// Keeps the address of the entry, not a copy, so the entry must outlive the message. Those from
// ipcCommands() do.
IpcMessage::IpcMessage(const IpcCommandInfo& info) : _info(&info), _command(std::calloc(1, info.size)) {
    info.construct(_command);
}

IpcMessage::~IpcMessage() {
    reset();
}

// Destructs before freeing, since the destruct function works on the structure's memory. Both
// pointers end as null, so a repeated call does nothing. It relies on _info being set whenever
// _command is.
void IpcMessage::reset() {
    if (_command != nullptr) {
        _info->destruct(_command);
        std::free(_command);
    }
    _command = nullptr;
    _info = nullptr;
}

int IpcMessage::receive(ZYRTPIPC_FILTER* filter) {
    // The previous structure goes first, so one object can read message after message, and
    // pointers taken from command() end here.
    reset();
    uint8_t kind = 0;
    if (ZYRTPIPC_recv_header_constructed(filter, &kind) != 0) return -1;
    __ZYRTPIPC_CMD_REQ request{};
    __ZYRTPIPC_CMD_RESP response{};
    uint32_t cmdId = 0;
    // The head has to be read before anything is allocated, because the command id in it decides
    // the structure's type and size. Any other kind keeps id 0 and matches no entry, as the table
    // holds only requests and responses.
    if (kind == ZYRTPIPC_CONSTRUCTED_CMD_REQ) {
        if (ZYRTPIPC_recv_CmdReq(filter, &request) != 0) return -1;
        cmdId = request.cmd_id;
    } else if (kind == ZYRTPIPC_CONSTRUCTED_CMD_RESP) {
        if (ZYRTPIPC_recv_CmdResp(filter, &response) != 0) return -1;
        cmdId = response.cmd_id;
    }
    const IpcCommandInfo* info = findIpcCommand(kind, cmdId);
    if (info == nullptr) {
        // The library calls before this succeeded, so errno is set here to give the caller a
        // reason.
        errno = ZYRTPIPC_ERROR_INVALID_DATA;
        return -1;
    }
    // Set before the allocation, so that after a failure further down reset() can still release
    // the structure through its entry.
    _info = info;
    _command = std::calloc(1, info->size);
    if (_command == nullptr || info->construct(_command) != 0) return -1;
    // The kind selects the one receive pointer that is not null in this entry. The head is handed
    // over because its bytes have already been taken from the filter.
    const int received = kind == ZYRTPIPC_CONSTRUCTED_CMD_REQ ? info->recvRequest(filter, _command, &request)
                                                              : info->recvResponse(filter, _command, &response);
    if (received != 0) return -1;
    // A failure here still returns -1, although the structure is already filled. It stays owned by
    // the message until the next receive or the destructor.
    return ZYRTPIPC_recv_footer_constructed(filter);
}

// Needs a message that holds a structure, from the constructor with an entry or from a successful
// receive, as _info is used unchecked. A failure stops the sequence, so part of the message may
// already have been passed to the filter.
int IpcMessage::send(ZYRTPIPC_FILTER* filter) const {
    if (ZYRTPIPC_send_header_constructed(filter, _info->kind) != 0 || _info->send(filter, _command) != 0) return -1;
    return ZYRTPIPC_send_footer_constructed(filter);
}

}  // namespace zyrtest
