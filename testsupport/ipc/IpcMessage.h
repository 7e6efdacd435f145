#pragma once
// Every command of the IPC library in one table, and one whole message
// (constructed element, head, structure, footer) read or written by its
// command id: what a peer that handles any command needs (the echo peer of
// the codec tests, the fuzz target, the benchmark).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zyrtpipc/commands.h"
#include "zyrtpipc/element.h"

namespace zyrtest {

struct IpcCommandInfo {
    const char* stem;  // "CmdReqTermCreate"
    uint8_t kind;      // ZYRTPIPC_CONSTRUCTED_CMD_REQ or ZYRTPIPC_CONSTRUCTED_CMD_RESP
    uint32_t cmdId;
    size_t size;
    int (*construct)(void* command);
    void (*destruct)(void* command);
    int (*send)(ZYRTPIPC_FILTER* filter, const void* command);
    // The receive function of the kind, given the head already read.
    int (*recvRequest)(ZYRTPIPC_FILTER* filter, void* command, const __ZYRTPIPC_CMD_REQ* given);
    int (*recvResponse)(ZYRTPIPC_FILTER* filter, void* command, const __ZYRTPIPC_CMD_RESP* given);
};

const std::vector<IpcCommandInfo>& ipcCommands();
// The request (kind 1) or response (kind 2) of a command id; null when the
// library has none.
const IpcCommandInfo* findIpcCommand(uint8_t kind, uint32_t cmdId);

// One message and the structure it holds.
class IpcMessage {
public:
    IpcMessage() = default;
    // A freshly constructed structure of the command.
    explicit IpcMessage(const IpcCommandInfo& info);
    ~IpcMessage();
    IpcMessage(const IpcMessage&) = delete;
    IpcMessage& operator=(const IpcMessage&) = delete;

    // Reads the next message; -1 with errno (ZYRTPIPC_ERROR_INVALID_DATA for
    // a data notification or an unknown command) on failure.
    int receive(ZYRTPIPC_FILTER* filter);
    int send(ZYRTPIPC_FILTER* filter) const;

    const IpcCommandInfo* info() const { return _info; }
    void* command() const { return _command; }

private:
    void reset();

    const IpcCommandInfo* _info = nullptr;
    void* _command = nullptr;
};

}  // namespace zyrtest
