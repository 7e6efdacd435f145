#include "client/engine-client/ZyrTerminalProxyClientExchange.h"

#include <QtGlobal>
#include <QScopeGuard>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"

namespace zyrtpc::exchange {

__ZYRTPIPC_CMD_RESP* quiet(ZyrTerminalProxyClientHandler* handler, uint16_t terminalId, __ZYRTPIPC_CMD_REQ* request,
                           int timeoutMs, const Tags& tags, bool giveUpUnanswered, Wait wait) {
    const auto refused = [&](const char* word) {
        qDebug("%s skipped [%s].", tags.skip, word);
        messages::releaseRequest(request);
        return nullptr;
    };
    if (handler == nullptr) return refused("handler_null");
    uint16_t seq = 0;
    if (handler->generateCmdSeq(seq) != 0) return refused("gen_cmdseq_failed");
    request->seq = seq;
    if (handler->pushCmdReq(request, true, wait == Wait::kTouch ? 0 : timeoutMs) != 0) {
        return refused("push_cmdreq_failed");
    }
    qDebug("%s term_id %u cmdreq pushed.", tags.step, terminalId);
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    const uint16_t fetched = handler->nextCmdResp(response, true, timeoutMs, wait != Wait::kBounded);
    if (fetched == ZyrTerminalProxyClientHandler::kTimedOut && giveUpUnanswered) handler->giveUpUnanswered();
    if (fetched != 0 || response == nullptr) {
        qDebug("%s skipped [%s].", tags.skip, tags.fetchFailed);
        return nullptr;
    }
    qDebug("%s term_id %u cmdresp received.", tags.step, terminalId);
    if (response->result != 0) {
        qDebug("%s skipped [resp_code_not_zero].", tags.skip);
    } else {
        qDebug("%s done.", tags.skip);
    }
    return response;
}

__ZYRTPIPC_CMD_RESP* orThrow(ZyrTerminalProxyClientHandler* handler, __ZYRTPIPC_CMD_REQ* request, const char* tag,
                             const std::string& subject, bool quiet) {
    uint16_t seq = 0;
    if (handler->generateCmdSeq(seq) != 0) {
        qDebug("%s skipped [gen_cmdseq_failed].", tag);
        messages::releaseRequest(request);
        ZyrTerminalProxyClient::throwFatal("Generating command sequence was failed.", false);
    }
    request->seq = seq;
    auto undo = qScopeGuard([&] {
        qDebug("%s skipped [push_cmdseq_failed].", tag);
        messages::releaseRequest(request);
    });
    const uint16_t pushed = handler->pushCmdReq(request, false, -1);
    undo.dismiss();
    if (pushed != 0) {
        qDebug("%s skipped [push_cmdseq_failed].", tag);
        messages::releaseRequest(request);
        ZyrTerminalProxyClient::throwFatal("Pushing a command request was failed.", false);
    }
    if (!quiet) qDebug("%s%s cmdreq pushed.", tag, subject.c_str());
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    // Bounded where the engine's own exchange waits without limit.
    const uint16_t fetched = handler->nextCmdResp(response, false, ZyrTerminalProxyClient::responseTimeoutMs);
    if (fetched != 0) qDebug("%s skipped [next_cmdseq_failed].", tag);
    if (fetched == ZyrTerminalProxyClientHandler::kTimedOut) {
        handler->giveUpUnanswered();
        ZyrTerminalProxyClient::throwEngineGone("The ZYR terminal proxy does not answer.", true);
    }
    // A failed fetch here is an answer out of step with the request (a
    // thread's death raised above): the exchange with the engine can no
    // longer be trusted, so the session counts as gone and Reconnect starts
    // it over, rather than going on as if the engine still answered in turn.
    if (fetched != 0) ZyrTerminalProxyClient::throwFatal("Fetching the next command response was failed.", true);
    if (!quiet) qDebug("%s%s cmdresp received.", tag, subject.c_str());
    if (response->result != 0) {
        qDebug("%s skipped [resp_code_not_zero].", tag);
        messages::releaseResponse(response);
        ZyrTerminalProxyClient::throwFatal("The result of a command sequence is not successfull.", false);
    }
    return response;
}

std::string termSubject(uint16_t terminalId) {
    return " term_id " + std::to_string(terminalId);
}

}  // namespace zyrtpc::exchange
