// The receiver loop's handlers of the terminal family: the requests that
// create, connect, poll, limit, abort, close and release a terminal, and the
// client's answers to the terminal's questions.
#include <openssl/crypto.h>

#include <string>

#include "_zyr/_pi/terminal/ZyrTerminalProxyContext.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyReceiver.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"
#include "zyrtpipc/cmd/term/confirm.h"
#include "zyrtpipc/cmd/term/connect_start.h"
#include "zyrtpipc/cmd/term/term.h"

namespace _zyr::_pi::terminal {

namespace {

// The buffer a text answer is taken out through: 2,047 bytes and the
// terminator.
constexpr uint16_t ANSWER_CAPACITY = 2048;

enum : uint8_t {
    GROUP_CREATE = 0x01,
    GROUP_CONFIRM = 0x02,
    GROUP_CONNECT = 0x03,
    GROUP_MODIFY = 0x04,
    GROUP_IS_WORKING = 0x05,
    GROUP_CLOSE = 0x7F,
    GROUP_ABORT = 0x81,
    GROUP_ON_ABORT = 0x82,
    GROUP_RELEASE = 0xFF,
};

// The response's terminal id.
template <class Response>
auto withTerm(uint16_t termId) {
    return [termId](Response& response) { response.head.term_id = termId; };
}

// A text answer copied out of its argument, wiped when it goes.
class Answer {
public:
    ~Answer() { OPENSSL_cleanse(text.data(), text.size()); }
    // False when the answer is unset, absent or longer than 2,047 bytes.
    bool take(const ZYRTPIPC_DataArgNTS& field) {
        if (field.unset) return false;
        char buffer[ANSWER_CAPACITY];
        uint16_t length = sizeof(buffer);
        const bool taken = ZYRTPIPC_DataArgNTSGetValue(&field, buffer, &length) == 0;
        if (taken) text.assign(buffer, length);
        OPENSSL_cleanse(buffer, sizeof(buffer));
        return taken;
    }
    std::string text;
};

}  // namespace

bool ZyrTerminalProxyReceiver::_processTerm(const __ZYRTPIPC_CMD_REQ& head, bool* done) {
    const uint8_t code = ZYRTPIPC_CMD_CODE(head.cmd_id);
    // The terminal's requests follow every operation's pending one, but its
    // is-working, the client's keep-alive, which the client sends while an
    // operation waits for the answer to a question, and a change of its
    // limits: a pending request may wait on the limit itself (a start whose
    // negotiation a few bytes a second carry), which only a raised limit
    // lets go. A close lifts the limits before it waits (_processTermClose).
    const uint8_t group = ZYRTPIPC_CMD_GROUP(head.cmd_id);
    if (group != GROUP_IS_WORKING && group != GROUP_MODIFY && group != GROUP_CLOSE && !_pending.finishAll())
        return false;
    switch (group) {
        case GROUP_CREATE:
            return _processTermCreate(head);
        case GROUP_CONNECT:
            if (code == 1) return _processTermConnectStart(head);
            if (code == 2) return _processTermConnectIsWorking(head);
            if (code == 3) return _processTermConnectGetResult(head);
            return false;
        case GROUP_MODIFY:
            return code == 1 && _processTermModifyBwlimit(head);
        case GROUP_IS_WORKING:
            return _processTermIsWorking(head);
        case GROUP_CLOSE:
            if (!_processTermClose(head)) return false;
            *done = true;
            return true;
        case GROUP_ABORT:
            return _processTermAbortOf(head, "ABORT", ZYRTP_IPC_COMMAND(CmdReqTermAbort), ZYRTPIPC_recv_CmdReqTermAbort,
                                       ZYRTPIPC_CreateCmdRespTermAbort, ZYRTPIPC_ReleaseCmdRespTermAbort, false);
        case GROUP_ON_ABORT:
            return _processTermAbortOf(head, "ON_ABORT", ZYRTP_IPC_COMMAND(CmdReqTermOnAbort),
                                       ZYRTPIPC_recv_CmdReqTermOnAbort, ZYRTPIPC_CreateCmdRespTermOnAbort,
                                       ZYRTPIPC_ReleaseCmdRespTermOnAbort, true);
        case GROUP_RELEASE:
            return _processTermRelease(head);
        default:
            return false;
    }
}

bool ZyrTerminalProxyReceiver::_processTermCreate(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_CREATE> request(ZYRTP_IPC_COMMAND(CmdReqTermCreate));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermCreate, head)) return false;
    uint16_t result = 2;
    uint16_t termId = request.value.head.term_id;
    if (_context->findTerminal(termId) == nullptr) {
        ZyrTerminalProxyTerminalContext* terminal = _context->createTerminal(&request.value);
        if (terminal != nullptr) {
            ZYRTP_TRACE(RECEIVER_TAG_, "Terminal created.");
            result = 0;
            termId = terminal->getId();
        } else {
            result = 12;
        }
    }
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermCreate), head, result,
                  withTerm<__ZYRTPIPC_CMD_RESP_TERM_CREATE>(termId))) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CREATE OUT id=%u", termId);
    return true;
}

bool ZyrTerminalProxyReceiver::_processTermConnectStart(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START> request(
        ZYRTP_IPC_COMMAND(CmdReqTermConnectStart));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermConnectStart, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT START IN  id=%u", termId);
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId);
    const uint16_t result = terminal != nullptr ? terminal->connectStart(&request.value) : 2;
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermConnectStart), head, result,
                  withTerm<__ZYRTPIPC_CMD_RESP_TERM_CONNECT_START>(termId))) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT START OUT id=%u", termId);
    return true;
}

bool ZyrTerminalProxyReceiver::_processTermConnectIsWorking(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_CONNECT_IS_WORKING> request(
        ZYRTP_IPC_COMMAND(CmdReqTermConnectIsWorking));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermConnectIsWorking, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT IS_WORKING IN  id=%u", termId);
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId);
    bool working = false;
    const uint16_t result = terminal != nullptr ? terminal->connectIsWorking(working) : 2;
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermConnectIsWorking), head, result,
                  [&](__ZYRTPIPC_CMD_RESP_TERM_CONNECT_IS_WORKING& response) {
                      response.head.term_id = termId;
                      response.working.unset = 0;
                      response.working.value = working ? 1 : 0;
                  })) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT IS_WORKING OUT id=%u", termId);
    ZYRTP_TRACE(RECEIVER_TAG_, "working=%d", working);
    return true;
}

bool ZyrTerminalProxyReceiver::_processTermConnectGetResult(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_CONNECT_GET_RESULT> request(
        ZYRTP_IPC_COMMAND(CmdReqTermConnectGetResult));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermConnectGetResult, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT GET_RESULT IN  id=%u", termId);
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId);
    uint16_t reason = 0;
    const uint16_t result = terminal != nullptr ? terminal->connectGetResult(reason) : 2;
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermConnectGetResult), head, result,
                  [&](__ZYRTPIPC_CMD_RESP_TERM_CONNECT_GET_RESULT& response) {
                      response.head.term_id = termId;
                      response.reason.unset = 0;
                      response.reason.value = reason;
                  })) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT GET_RESULT OUT id=%u", termId);
    ZYRTP_TRACE(RECEIVER_TAG_, "reason=%u", reason);
    return true;
}

bool ZyrTerminalProxyReceiver::_processTermModifyBwlimit(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_MODIFY_BWLIMIT> request(
        ZYRTP_IPC_COMMAND(CmdReqTermModifyBwlimit));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermModifyBwlimit, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT MODIFY_BWLIMIT IN  id=%u", termId);
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId);
    const uint16_t result = terminal != nullptr ? terminal->modifyBwlimit(&request.value) : 2;
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermModifyBwlimit), head, result,
                  withTerm<__ZYRTPIPC_CMD_RESP_TERM_MODIFY_BWLIMIT>(termId))) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CONNECT MODIFY_BWLIMIT OUT id=%u", termId);
    return true;
}

bool ZyrTerminalProxyReceiver::_processTermIsWorking(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_IS_WORKING> request(ZYRTP_IPC_COMMAND(CmdReqTermIsWorking));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermIsWorking, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId);
    bool working = false;
    const uint16_t result = terminal != nullptr ? terminal->isWorking(working) : 2;
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermIsWorking), head, result,
                  [&](__ZYRTPIPC_CMD_RESP_TERM_IS_WORKING& response) {
                      response.head.term_id = termId;
                      response.working.unset = 0;
                      response.working.value = working ? 1 : 0;
                  })) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM IS_WORKING OUT id=%u", termId);
    return true;
}

bool ZyrTerminalProxyReceiver::_processTermClose(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_CLOSE> request(ZYRTP_IPC_COMMAND(CmdReqTermClose));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermClose, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CLOSE IN  id=%u", termId);
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId);
    // The close's own messages and the stops of the operations still
    // running are all the session still has to say: they go whatever the
    // limit, and so does what a pending request waits to send.
    if (terminal != nullptr) terminal->liftLimits();
    if (!_pending.finishAll()) return false;
    uint16_t result = 2;
    if (terminal != nullptr) {
        result = terminal->close();
        if (result == 0) _context->removeTerminal(termId);
    }
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermClose), head, result,
                  withTerm<__ZYRTPIPC_CMD_RESP_TERM_CLOSE>(termId))) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM CLOSE OUT id=%u", termId);
    return true;
}

template <class Request, class Response>
bool ZyrTerminalProxyReceiver::_processTermAbortOf(const __ZYRTPIPC_CMD_REQ& head, const char* word,
                                                   int (*construct)(Request*), void (*destruct)(Request*),
                                                   int (*recv)(ZYRTPIPC_FILTER*, Request*, const __ZYRTPIPC_CMD_REQ*),
                                                   Response* (*create)(void), void (*release)(Response*),
                                                   bool onAbort) {
    ZyrTerminalProxyIpcCommand<Request> request(construct, destruct);
    if (!request.receive(_filter, recv, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM %s IN  id=%u", word, termId);
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId);
    uint16_t result = 2;
    if (terminal != nullptr && request.value.reason.unset) {
        result = 22;
    } else if (terminal != nullptr) {
        const uint16_t reason = request.value.reason.value;
        onAbort ? terminal->onAbort(reason) : terminal->abort(reason);
        result = 0;
    }
    if (!_respond(create, release, head, result, withTerm<Response>(termId))) return false;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM %s OUT id=%u", word, termId);
    return true;
}

bool ZyrTerminalProxyReceiver::_processTermRelease(const __ZYRTPIPC_CMD_REQ& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_REQ_TERM_RELEASE> request(ZYRTP_IPC_COMMAND(CmdReqTermRelease));
    if (!request.receive(_filter, ZYRTPIPC_recv_CmdReqTermRelease, head)) return false;
    const uint16_t termId = request.value.head.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM RELEASE IN  id=%u", termId);
    uint16_t result = 2;
    if (_context->findTerminal(termId) != nullptr) {
        _context->removeTerminal(termId);
        result = 0;
    }
    if (!_respond(ZYRTP_IPC_CREATED(CmdRespTermRelease), head, result,
                  withTerm<__ZYRTPIPC_CMD_RESP_TERM_RELEASE>(termId))) {
        return false;
    }
    ZYRTP_TRACE(RECEIVER_TAG_, "TERM RELEASE OUT id=%u", termId);
    return true;
}

bool ZyrTerminalProxyReceiver::_processRespTerm(const __ZYRTPIPC_CMD_RESP& head) {
    const uint8_t group = ZYRTPIPC_CMD_GROUP(head.cmd_id);
    ZYRTP_TRACE(RECEIVER_TAG_, "_processRespTerm: %u.", group);
    if (group != GROUP_CONFIRM) return false;
    const uint8_t code = ZYRTPIPC_CMD_CODE(head.cmd_id);
    ZYRTP_TRACE(RECEIVER_TAG_, "_processRespTermConfirm: %u", code);
    switch (code) {
        case 1:
            return _processRespTermConfirmKnownHost(head);
        case 2:
            return _processRespTermConfirmUser(head);
        case 3:
            return _processRespTermConfirmPassphrase(head);
        default:
            return false;
    }
}

// An answer that is well formed but cannot be delivered (unset, too long,
// for a terminal that is not registered or for a question that is not
// open, that one having been answered or released) is dropped: the loop
// goes on, and a question still open stays open.
bool ZyrTerminalProxyReceiver::_processRespTermConfirmKnownHost(const __ZYRTPIPC_CMD_RESP& head) {
    ZYRTP_TRACE(RECEIVER_TAG_, "_processRespTermConfirmKnownHost");
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_KNOWN_HOST> response(
        ZYRTP_IPC_COMMAND(CmdRespTermConfirmKnownHost));
    if (!response.receive(_filter, ZYRTPIPC_recv_CmdRespTermConfirmKnownHost, head)) return false;
    const ZYRTPIPC_DataArgBool& accepted = response.value.accepted;
    ZYRTP_TRACE(RECEIVER_TAG_, "_processRespTermConfirmKnownHost : %d(%d)", accepted.value, accepted.unset);
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(response.value.head.term_id);
    if (accepted.unset || terminal == nullptr ||
        !terminal->notifyUnknownServerKeyAccepted(response.value.head.resp, accepted.value != 0)) {
        ZYRTP_TRACE(RECEIVER_TAG_, "An answer for a known host was dropped.");
    }
    return true;
}

bool ZyrTerminalProxyReceiver::_processRespTermConfirmUser(const __ZYRTPIPC_CMD_RESP& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_USER> response(
        ZYRTP_IPC_COMMAND(CmdRespTermConfirmUser));
    if (!response.receive(_filter, ZYRTPIPC_recv_CmdRespTermConfirmUser, head)) return false;
    Answer answer;
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(response.value.head.term_id);
    if (!answer.take(response.value.username) || terminal == nullptr ||
        !terminal->notifyUsername(response.value.head.resp, answer.text)) {
        ZYRTP_TRACE(RECEIVER_TAG_, "An answer with a user name was dropped.");
    }
    return true;
}

bool ZyrTerminalProxyReceiver::_processRespTermConfirmPassphrase(const __ZYRTPIPC_CMD_RESP& head) {
    ZyrTerminalProxyIpcCommand<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_PASSPHRASE> response(
        ZYRTP_IPC_COMMAND(CmdRespTermConfirmPassphrase));
    if (!response.receive(_filter, ZYRTPIPC_recv_CmdRespTermConfirmPassphrase, head)) return false;
    Answer answer;
    ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(response.value.head.term_id);
    if (!answer.take(response.value.passphrase) || terminal == nullptr ||
        !terminal->notifyPassphrase(response.value.head.resp, answer.text)) {
        ZYRTP_TRACE(RECEIVER_TAG_, "An answer with a passphrase was dropped.");
    }
    return true;
}

}  // namespace _zyr::_pi::terminal
