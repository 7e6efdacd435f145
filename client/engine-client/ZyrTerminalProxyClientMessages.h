#pragma once
// The engine client's messages by command id: every command of the IPC
// library made, written, read and released through one table, so that no
// part of the client builds a command id of its own. Secrets (the
// connect-start password and user name, the answers to the user-name and
// passphrase questions) are wiped before their memory is released.
#include <cstdint>

#include "zyrtpipc/filter.h"
#include "zyrtpipc/head.h"

namespace zyrtpc::messages {

// Whether the library knows the command.
bool isKnownCommand(uint32_t cmdId);

// The part of a constructed element whose writing failed.
enum class SendStep { header, body, footer };

// Writes a request as one constructed element and then frees its argument
// values (the structure stays the caller's). 0, the channel's errno, or 22
// for a command the library does not know; *failedAt, when given, tells
// where the writing stopped.
int sendRequest(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* request, SendStep* failedAt = nullptr);
// Writes a response as one constructed element and releases it whole.
int sendResponse(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* response);

// The body and footer of a request or response whose head has been read,
// into a new structure; null with *error set (22 for an unknown command).
__ZYRTPIPC_CMD_REQ* receiveRequest(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ& head, int* error);
__ZYRTPIPC_CMD_RESP* receiveResponse(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_RESP& head, int* error);
// The value and footer of a data notification whose head has been read.
__ZYRTPIPC_DATA* receiveData(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_DATA& head, int* error);

// Release by the command id (or data type) the structure carries; null is
// ignored.
void releaseRequest(__ZYRTPIPC_CMD_REQ* request);
void releaseResponse(__ZYRTPIPC_CMD_RESP* response);
void releaseData(__ZYRTPIPC_DATA* data);

// Wipes and frees a text argument's value.
void wipeText(char*& text);

}  // namespace zyrtpc::messages
