#pragma once
// Writing the data arguments of an operation-create request: each written
// argument is marked set. Texts travel exactly as given; one that cannot
// (too long, or with a zero byte inside, which would cut it short and name
// another file) is refused.
#include <cstring>
#include <list>
#include <string>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "zyrtpipc/commands.h"

namespace zyrtpc::fields {

template <class A, class V>
void set(A& arg, V value) {
    arg.value = value;
    arg.unset = 0;
}

template <class A>
void setBool(A& arg, bool value) {
    set(arg, static_cast<uint8_t>(value ? 1 : 0));
}

inline bool setText(ZYRTPIPC_DataArgNTS& arg, const std::string& text) {
    if (std::memchr(text.data(), 0, text.size()) != nullptr) return false;
    return ZYRTPIPC_DataArgNTSSetValue(&arg, text.c_str()) == 0;
}

inline bool addText(ZYRTPIPC_DataArgNormalSeqNTS& arg, const std::string& text) {
    if (std::memchr(text.data(), 0, text.size()) != nullptr) return false;
    if (ZYRTPIPC_DataArgNormalSeqNTSAddValue(&arg, text.c_str()) != 0) return false;
    arg.unset = 0;
    return true;
}

inline bool setSequence(ZYRTPIPC_DataArgNormalSeqNTS& arg, const std::list<std::string>& texts) {
    for (const std::string& text : texts) {
        if (!addText(arg, text)) return false;
    }
    arg.unset = 0;
    return true;
}

// A new request of the kind, or the kind's failure.
template <class Request>
Request* createdRequest(Request* (*create)(), const char* message) {
    Request* request = create();
    if (request == nullptr) ZyrTerminalProxyClient::throwFatal(message, false);
    return request;
}

// Releases the request and fails with the step's text.
[[noreturn]] inline void failed(void* request, const char* message) {
    messages::releaseRequest(static_cast<__ZYRTPIPC_CMD_REQ*>(request));
    ZyrTerminalProxyClient::throwFatal(message, false);
}

}  // namespace zyrtpc::fields
