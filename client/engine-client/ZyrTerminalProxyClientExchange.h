#pragma once
// One terminal request of the engine client and its answer through the
// handler, in the two forms the client needs: a quiet one for the requests
// whose failure the session goes on after (the close, the abort, the
// keep-alive), which logs each step under the caller's tags and gives null
// where it failed; and a throwing one, which gives a response of result 0
// or throws the engine client's failure. After a successful push the
// handler owns the request; either form releases it only when the push (or
// its sequence number) failed.
#include <cstdint>
#include <string>

#include "zyrtpipc/head.h"

namespace zyrtpc {

class ZyrTerminalProxyClientHandler;

namespace exchange {

// The log tags of a quiet request: its skip lines, its pushed and received
// lines, and the word of a failed fetch.
struct Tags {
    const char* skip;
    const char* step;
    const char* fetchFailed;
};

// How a quiet request waits: kPatient waits the time-out for room for the
// request and for its answer, and the answer's wait goes on while the
// engine answers keep-alives; kBounded ends at the time-out whatever the
// engine answers; kTouch does not wait for room (another request out makes
// it fail at once).
enum class Wait { kPatient, kBounded, kTouch };

// The response or null; never throws. With giveUpUnanswered, a request the
// engine leaves unanswered for the time-out gives the engine up
// (ZyrTerminalProxyClientHandler::giveUpUnanswered).
__ZYRTPIPC_CMD_RESP* quiet(ZyrTerminalProxyClientHandler* handler, uint16_t terminalId, __ZYRTPIPC_CMD_REQ* request,
                           int timeoutMs, const Tags& tags, bool giveUpUnanswered, Wait wait);

// A response with result 0, or the step's failure thrown. Each step is
// logged under tag, the request and its answer with subject (" term_id 1"
// or nothing) unless quiet. The answer is waited for at most the client's
// response time-out: an engine that stops answering ends the session
// instead of freezing it.
__ZYRTPIPC_CMD_RESP* orThrow(ZyrTerminalProxyClientHandler* handler, __ZYRTPIPC_CMD_REQ* request, const char* tag,
                             const std::string& subject, bool quiet = false);
template <class Request>
__ZYRTPIPC_CMD_RESP* orThrow(ZyrTerminalProxyClientHandler* handler, Request* request, const char* tag,
                             const std::string& subject, bool quiet = false) {
    return orThrow(handler, reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request), tag, subject, quiet);
}

// The subject of a terminal's request in its log lines.
std::string termSubject(uint16_t terminalId);

}  // namespace exchange
}  // namespace zyrtpc
