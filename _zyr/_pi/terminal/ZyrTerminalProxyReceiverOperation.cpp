// The receiver loop's handlers of the operation family: the ten
// operation-create requests, start, is-working, shutdown, get-result, abort,
// on-abort and release, and the client's answers to a transfer's overwrite
// and file-filter questions. Every response carries the request's command
// id and sequence, the result, the terminal id and the operation id.
#include "_zyr/_pi/terminal/ZyrTerminalProxyContext.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyReceiver.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"
#include "zyrtpipc/cmd/operation/confirm.h"
#include "zyrtpipc/cmd/operation/control.h"
#include "zyrtpipc/cmd/operation/create.h"

#include <cstring>
#include <memory>
#include <utility>

namespace _zyr::_pi::terminal {

namespace {

// A request and its response, by the command's stem.
template <class Req, class Resp>
struct OperationCommand {
    using Request = Req;
    using Response = Resp;
    const char* word;
    int (*construct)(Req*);
    void (*destruct)(Req*);
    int (*recv)(ZYRTPIPC_FILTER*, Req*, const __ZYRTPIPC_CMD_REQ*);
    Resp* (*create)(void);
    void (*release)(Resp*);
};
#define ZYRTP_OPERATION_COMMAND(word, Stem, STRUCT)                                                          \
    OperationCommand<__ZYRTPIPC_CMD_REQ_##STRUCT, __ZYRTPIPC_CMD_RESP_##STRUCT> {                            \
        word, ZYRTPIPC_CmdReq##Stem##Construct, ZYRTPIPC_CmdReq##Stem##Destruct, ZYRTPIPC_recv_CmdReq##Stem, \
            ZYRTPIPC_CreateCmdResp##Stem, ZYRTPIPC_ReleaseCmdResp##Stem                                      \
    }

// A client's answer to one of the engine's questions.
template <class Resp>
struct ConfirmAnswer {
    using Response = Resp;
    const char* name;
    int (*construct)(Resp*);
    void (*destruct)(Resp*);
    int (*recv)(ZYRTPIPC_FILTER*, Resp*, const __ZYRTPIPC_CMD_RESP*);
};
#define ZYRTP_CONFIRM_ANSWER(name, Stem, STRUCT)                                                               \
    ConfirmAnswer<__ZYRTPIPC_CMD_RESP_##STRUCT> {                                                              \
        name, ZYRTPIPC_CmdResp##Stem##Construct, ZYRTPIPC_CmdResp##Stem##Destruct, ZYRTPIPC_recv_CmdResp##Stem \
    }

// A bool answer counts only when it is set and true.
bool isTrue(const ZYRTPIPC_DataArgBool& field) {
    return field.unset == 0 && field.value != 0;
}

}  // namespace

template <class Command, class Create>
bool ZyrTerminalProxyReceiver::_processOperationCreateOf(const __ZYRTPIPC_CMD_REQ& head, const Command& command,
                                                         Create create) {
    ZyrTerminalProxyIpcCommand<typename Command::Request> request(command.construct, command.destruct);
    if (!request.receive(_filter, command.recv, head)) return false;
    const uint16_t termId = request.value.head.operation.term_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "OPERATION CREATE %s IN  term=%u", command.word, termId);
    ZyrTerminalProxyOperationContext* created = nullptr;
    uint16_t result = 2;
    if (ZyrTerminalProxyTerminalContext* terminal = _context->findTerminal(termId)) {
        result = create(*terminal, &request.value, &created);
    }
    const uint16_t opId = result == 0 && created != nullptr ? created->getId() : 0;
    const bool queued = _respond(command.create, command.release, head, result, [&](auto& response) {
        response.head.term_id = termId;
        response.head.operation_id = opId;
    });
    ZYRTP_TRACE(RECEIVER_TAG_, "OPERATION CREATE %s OUT term=%u, resp=%u", command.word, termId, result);
    ZyrTerminalProxyOperationContext::drop(created);
    return queued;
}

bool ZyrTerminalProxyReceiver::_processOperationCreate(const __ZYRTPIPC_CMD_REQ& head) {
    using T = ZyrTerminalProxyTerminalContext;
    // A new operation follows every request still pending.
    if (!_pending.finishAll()) return false;
    switch (ZYRTPIPC_CMD_CODE(head.cmd_id)) {
        case 1:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("TRANSFER", OperationCreateTransfer, OPERATION_CREATE_TRANSFER),
                [](T& t, auto* r, auto** c) { return t.createTransferOperation(r, c); });
        case 2:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("REMOVE", OperationCreateRemove, OPERATION_CREATE_REMOVE),
                [](T& t, auto* r, auto** c) { return t.createRemoveOperation(r, c); });
        case 3:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("LIST_RAW", OperationCreateListRaw, OPERATION_CREATE_LISTRAW),
                [](T& t, auto* r, auto** c) { return t.createListRawOperation(r, c); });
        case 4:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("MKD", OperationCreateMkd, OPERATION_CREATE_MKD),
                [](T& t, auto* r, auto** c) { return t.createMakeDirectoryOperation(r, c); });
        case 5:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("PWD", OperationCreatePwd, OPERATION_CREATE_PWD),
                [](T& t, auto* r, auto** c) { return t.createPrintWorkingDirectoryOperation(r, c); });
        case 6:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("CWD", OperationCreateCwd, OPERATION_CREATE_CWD),
                [](T& t, auto* r, auto** c) { return t.createChangeWorkingDirectoryOperation(r, c); });
        case 7:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("RENAME", OperationCreateRename, OPERATION_CREATE_RENAME),
                [](T& t, auto* r, auto** c) { return t.createRenameOperation(r, c); });
        case 8:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("LINK", OperationCreateLink, OPERATION_CREATE_LINK),
                [](T& t, auto* r, auto** c) { return t.createLinkOperation(r, c); });
        case 9:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("CHATTR", OperationCreateChattr, OPERATION_CREATE_CHATTR),
                [](T& t, auto* r, auto** c) { return t.createChangeAttributeOperation(r, c); });
        case 10:
            return _processOperationCreateOf(
                head, ZYRTP_OPERATION_COMMAND("ROP", OperationCreateRop, OPERATION_CREATE_ROP),
                [](T& t, auto* r, auto** c) { return t.createRemoteOperationOperation(r, c); });
        default:
            return false;
    }
}

template <class Command, class Act, class Fill>
bool ZyrTerminalProxyReceiver::_processOperationControlOf(const __ZYRTPIPC_CMD_REQ& head, const Command& command,
                                                          Act act, Fill fill, Order order) {
    auto request =
        std::make_shared<ZyrTerminalProxyIpcCommand<typename Command::Request>>(command.construct, command.destruct);
    if (!request->receive(_filter, command.recv, head)) return false;
    const uint16_t termId = request->value.head.term_id;
    const uint16_t opId = request->value.head.operation_id;
    ZYRTP_TRACE(RECEIVER_TAG_, "OPERATION %s IN  id=%u, term=%u", command.word, opId, termId);
    // The start, which runs the operation, traces its steps as well.
    const bool steps = std::strcmp(command.word, "START") == 0;
    // Takes the found context's reference.
    ZyrTerminalProxyOperationContext* context = _context->findOperation(termId, opId);
    if (steps) ZYRTP_TRACE(RECEIVER_TAG_, "OPERATION START PROC FIND_OP_DONE  id=%u, term=%u", opId, termId);
    auto perform = [this, command, head, termId, opId, context, request, act, fill, steps]() mutable {
        uint16_t result = 2;
        if (context != nullptr) {
            result = act(*context, request->value);
            ZyrTerminalProxyOperationContext::drop(context);
            if (steps) ZYRTP_TRACE(RECEIVER_TAG_, "OPERATION START PROC START_DONE  id=%u, term=%u", opId, termId);
        }
        const bool queued = _respond(command.create, command.release, head, result, [&](auto& response) {
            response.head.term_id = termId;
            response.head.operation_id = opId;
            fill(response);
            if (steps) ZYRTP_TRACE(RECEIVER_TAG_, "OPERATION START PROC RESP_GEN  id=%u, term=%u", opId, termId);
        });
        ZYRTP_TRACE(RECEIVER_TAG_, "OPERATION %s OUT id=%u, term=%u, resp=%u", command.word, opId, termId, result);
        return queued;
    };
    const uint32_t key = ZyrTerminalProxyPendingCommands::keyOf(termId, opId);
    if (order == Order::PENDING && context != nullptr) {
        // Marked here, not on the start's thread: an is-working or a cancel
        // read before that thread began the start waited for the start to
        // end, which at a limit of nothing waited for that cancel.
        if (steps) context->markStarting();
        _pending.run(key, std::move(perform));
        return true;
    }
    if (order != Order::BESIDE_START || context == nullptr || !context->isStarting()) _pending.finish(key);
    return perform();
}

bool ZyrTerminalProxyReceiver::_processOperation(const __ZYRTPIPC_CMD_REQ& head) {
    using C = ZyrTerminalProxyOperationContext;
    auto none = [](auto&) {};
    switch (ZYRTPIPC_CMD_GROUP(head.cmd_id)) {
        case 0x01:
            return _processOperationCreate(head);
        case 0x02:
            return _processOperationControlOf(
                head, ZYRTP_OPERATION_COMMAND("START", OperationStart, OPERATION_START),
                [](C& c, const auto&) { return c.start(); }, none, Order::PENDING);
        case 0x03: {
            bool working = false;
            return _processOperationControlOf(
                head, ZYRTP_OPERATION_COMMAND("IS_WORKING", OperationIsWorking, OPERATION_IS_WORKING),
                [&](C& c, const auto&) { return c.isWorking(working); },
                [&](auto& response) {
                    response.working.unset = 0;
                    response.working.value = working;
                },
                Order::BESIDE_START);
        }
        case 0x04:
            return _processOperationControlOf(
                head, ZYRTP_OPERATION_COMMAND("SHUTDOWN", OperationShutdown, OPERATION_SHUTDOWN),
                [](C& c, const auto&) { return c.shutdown(); }, none, Order::PENDING);
        case 0x05: {
            // Shuts an ended operation down first: the result outlives this
            // call on the request's own thread.
            auto outcome = std::make_shared<std::pair<uint8_t, uint16_t>>(0, 0);
            return _processOperationControlOf(
                head, ZYRTP_OPERATION_COMMAND("GET_RESULT", OperationGetResult, OPERATION_GET_RESULT),
                [outcome](C& c, const auto&) { return c.getResult(outcome->first, outcome->second); },
                [outcome](auto& response) {
                    response.exit_code.unset = 0;
                    response.exit_code.value = outcome->first;
                    response.reason.unset = 0;
                    response.reason.value = outcome->second;
                },
                Order::PENDING);
        }
        case 0x81:
            return _processOperationControlOf(
                head, ZYRTP_OPERATION_COMMAND("ABORT", OperationAbort, OPERATION_ABORT),
                [](C& c, const auto& r) -> uint16_t {
                    ZYRTP_TRACE(RECEIVER_TAG_, "reason : %d(%d)", r.reason.value, r.reason.unset);
                    ZYRTP_TRACE(RECEIVER_TAG_, "immediately : %d(%d)", r.immediately.value, r.immediately.unset);
                    if (r.reason.unset != 0) return 22;
                    return c.abort(r.reason.value, isTrue(r.immediately));
                },
                none, Order::BESIDE_START);
        case 0x82:
            return _processOperationControlOf(
                head, ZYRTP_OPERATION_COMMAND("ON_ABORT", OperationOnAbort, OPERATION_ON_ABORT),
                [](C& c, const auto& r) -> uint16_t {
                    if (r.reason.unset != 0) return 22;
                    return c.onAbort(r.reason.value, isTrue(r.immediately));
                },
                none, Order::BESIDE_START);
        case 0xFF:
            return _processOperationControlOf(
                head, ZYRTP_OPERATION_COMMAND("RELEASE", OperationRelease, OPERATION_RELEASE),
                [&](C& c, const auto& r) -> uint16_t {
                    _context->removeOperation(r.head.term_id, c.getId());
                    return 0;
                },
                none);
        default:
            return false;
    }
}

// An answer that no open question takes (unset, late, repeated, for an
// operation that is gone, or answering another question) is dropped and
// the loop goes on: the client's input never ends the engine's run. Only a
// broken element does.
template <class Command, class Deliver>
bool ZyrTerminalProxyReceiver::_processRespOperationConfirmOf(const __ZYRTPIPC_CMD_RESP& head, const Command& command,
                                                              Deliver deliver) {
    ZYRTP_TRACE(RECEIVER_TAG_, "%s", command.name);
    ZyrTerminalProxyIpcCommand<typename Command::Response> answer(command.construct, command.destruct);
    if (!answer.receive(_filter, command.recv, head)) return false;
    bool delivered = false;
    if (ZyrTerminalProxyOperationContext* context =
            _context->findOperation(answer.value.head.term_id, answer.value.head.operation_id)) {
        delivered = deliver(*context, answer.value);
        ZyrTerminalProxyOperationContext::drop(context);
    }
    if (!delivered) ZYRTP_TRACE(RECEIVER_TAG_, "%s : dropped, no open question takes it.", command.name);
    return true;
}

bool ZyrTerminalProxyReceiver::_processRespOperation(const __ZYRTPIPC_CMD_RESP& head) {
    using C = ZyrTerminalProxyOperationContext;
    if (ZYRTPIPC_CMD_GROUP(head.cmd_id) != 0x02) return false;
    auto overwrite = [](bool responder) {
        return [responder](C& c, const auto& a) {
            ZYRTP_TRACE(RECEIVER_TAG_, "answer : %d(%d)", a.yes.value, a.yes.unset);
            if (a.yes.unset != 0) return false;
            return responder
                       ? c.notifyTransferResponderOverwriteAccepted(a.head.resp, a.yes.value != 0, isTrue(a.to_all))
                       : c.notifyTransferInitiatorOverwriteAccepted(a.head.resp, a.yes.value != 0, isTrue(a.to_all));
        };
    };
    auto fileFilter = [](bool responder) {
        return [responder](C& c, const auto& a) {
            ZYRTP_TRACE(RECEIVER_TAG_, "answer : %d(%d)", a.passed.value, a.passed.unset);
            if (a.passed.unset != 0) return false;
            return responder ? c.notifyTransferResponderOverwriteAccepted(a.head.resp, a.passed.value != 0, false)
                             : c.notifyTransferInitiatorOverwriteAccepted(a.head.resp, a.passed.value != 0, false);
        };
    };
    switch (ZYRTPIPC_CMD_CODE(head.cmd_id)) {
        case 1:
            return _processRespOperationConfirmOf(
                head,
                ZYRTP_CONFIRM_ANSWER("_processRespOperationConfirmTransferInitiator", OperationConfirmTransferInitiator,
                                     OPERATION_CONFIRM_TRANSFER_INITIATOR),
                overwrite(false));
        case 2:
            return _processRespOperationConfirmOf(
                head,
                ZYRTP_CONFIRM_ANSWER("_processRespOperationConfirmTransferResponder", OperationConfirmTransferResponder,
                                     OPERATION_CONFIRM_TRANSFER_RESPONDER),
                overwrite(true));
        case 3:
            return _processRespOperationConfirmOf(
                head,
                ZYRTP_CONFIRM_ANSWER("_processRespOperationConfirmTransferInitiatorFileFilter",
                                     OperationConfirmTransferInitiatorFileFilter,
                                     OPERATION_CONFIRM_TRANSFER_INITIATOR_FF),
                fileFilter(false));
        case 4:
            return _processRespOperationConfirmOf(
                head,
                ZYRTP_CONFIRM_ANSWER("_processRespOperationConfirmTransferResponderFileFilter",
                                     OperationConfirmTransferResponderFileFilter,
                                     OPERATION_CONFIRM_TRANSFER_RESPONDER_FF),
                fileFilter(true));
        default:
            return false;
    }
}

}  // namespace _zyr::_pi::terminal
