// The round trips of an operation's life: create, start, is-working, shut
// down, get-result, abort, on-abort and release.
#include <QtGlobal>
#include <QScopeGuard>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientOperation.h"
#include "client/engine-client/KobFileSystemException.h"
#include "client/shell/VeskDebugUtility.h"
#include "zyrtpipc/commands.h"

namespace zyrtpc {

namespace {

[[noreturn]] void stepFailed(const char* message) {
    ZyrTerminalProxyClient::throwFatal(message, false);
}

// The request of one step; the step's own message when none can be made.
template <class Request>
Request* stepRequest(const char* step, const char* reason, Request* (*create)(), const char* message) {
    Request* request = create();
    if (request == nullptr) {
        qDebug("kob::zyrtpc::op::%s skipped [%s].", step, reason);
        stepFailed(message);
    }
    return request;
}

template <class Request>
Request* addressed(Request* request, uint16_t terminalId, uint16_t operationId) {
    request->head.term_id = terminalId;
    request->head.operation_id = operationId;
    return request;
}

template <class Request>
__ZYRTPIPC_CMD_REQ* asRequest(Request* request) {
    return reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request);
}

}  // namespace

__ZYRTPIPC_CMD_RESP* ZyrTerminalProxyClientOperation::_roundTrip(const char* step, __ZYRTPIPC_CMD_REQ* request,
                                                                 bool quiet, bool resultMayFail) {
    uint16_t seq = 0;
    if (_handler == nullptr || _handler->generateCmdSeq(seq) != 0) {
        qDebug("kob::zyrtpc::op::%s skipped [gen_cmdseq_failed].", step);
        messages::releaseRequest(request);
        if (quiet) return nullptr;
        stepFailed("Generating command sequence was failed.");
    }
    request->seq = seq;
    auto undo = qScopeGuard([&] {
        qDebug("kob::zyrtpc::op::%s skipped [push_cmdreq_failed].", step);
        messages::releaseRequest(request);
    });
    const uint16_t pushed = _handler->pushCmdReq(request, quiet, -1);
    undo.dismiss();
    if (pushed != 0) {
        qDebug("kob::zyrtpc::op::%s skipped [push_cmdreq_failed].", step);
        messages::releaseRequest(request);
        if (quiet) return nullptr;
        stepFailed("Pushing a command request was failed.");
    }
    qDebug("kob::zyrtpc::op::%s term_id %u op_id %u cmdreq pushed.", step, _terminalId, _operationId);
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    const uint16_t fetched = _handler->nextCmdResp(response, quiet, ZyrTerminalProxyClient::responseTimeoutMs);
    if (fetched == ZyrTerminalProxyClientHandler::kTimedOut) _handler->giveUpUnanswered();
    if (fetched != 0 || response == nullptr) {
        qDebug("kob::zyrtpc::op::%s skipped [next_cmdreq_failed].", step);
        if (quiet) return nullptr;
        // An engine that never answers is given up as gone, so that the
        // caller is not held for ever.
        if (fetched == ZyrTerminalProxyClientHandler::kTimedOut) {
            ZyrTerminalProxyClient::throwEngineGone("The ZYR terminal proxy does not answer.", true);
        }
        // Out of step with the engine, as the terminal's exchange counts it.
        ZyrTerminalProxyClient::throwFatal("Fetching the next command response was failed.", true);
    }
    qDebug("kob::zyrtpc::op::%s term_id %u op_id %u cmdresp received.", step, _terminalId, _operationId);
    if (response->result != 0) {
        qDebug("kob::zyrtpc::op::%s skipped [resp_code_not_zero].", step);
        if (!resultMayFail) {
            messages::releaseResponse(response);
            stepFailed("The result of a command sequence is not successfull.");
        }
    }
    return response;
}

void ZyrTerminalProxyClientOperation::_logEntry(const char* step) const {
    qDebug("kob::zyrtpc::op::%s term_id %u op_id %u ...", step, _terminalId, _operationId);
}

bool ZyrTerminalProxyClientOperation::start() {
    _logEntry("start");
    auto* r = addressed(stepRequest("start", "create_cmdreq_op_start", ZYRTPIPC_CreateCmdReqOperationStart,
                                    "Creating command request to start operation was failed."),
                        _terminalId, _operationId);
    __ZYRTPIPC_CMD_RESP* response = _roundTrip("start", asRequest(r), false, true);
    const bool ok = response->result == 0;
    messages::releaseResponse(response);
    if (!ok) return false;
    _started = true;
    qDebug("kob::zyrtpc::op::start done.");
    return true;
}

bool ZyrTerminalProxyClientOperation::isWorking() {
    _logEntry("is_working");
    auto* r =
        addressed(stepRequest("is_working", "create_cmdreq_op_is_working", ZYRTPIPC_CreateCmdReqOperationIsWorking,
                              "Creating command request to check if operation is working was failed."),
                  _terminalId, _operationId);
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_IS_WORKING*>(
        _roundTrip("is_working", asRequest(r), false, false));
    const bool unset = response->working.unset != 0;
    const bool working = !unset && response->working.value != 0;
    qDebug("kob::zyrtpc::op::is_working done (%d, %d).", unset ? 1 : 0, response->working.value);
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    return working;
}

void ZyrTerminalProxyClientOperation::shutdown(bool quiet) {
    _logEntry("shutdown");
    auto* r = addressed(stepRequest("shutdown", "create_cmdreq_op_shutdown", ZYRTPIPC_CreateCmdReqOperationShutdown,
                                    "Creating command request to shutdown operation was failed."),
                        _terminalId, _operationId);
    __ZYRTPIPC_CMD_RESP* response = _roundTrip("shutdown", asRequest(r), quiet, false);
    if (response == nullptr) return;
    messages::releaseResponse(response);
    _shutDown = true;
    qDebug("kob::zyrtpc::op::shutdown done.");
}

void ZyrTerminalProxyClientOperation::queryResult(uint8_t& exitCode, uint16_t& reason) {
    _logEntry("query_result");
    auto* r =
        addressed(stepRequest("query_result", "create_cmdreq_op_get_result", ZYRTPIPC_CreateCmdReqOperationGetResult,
                              "Creating command request to query operation result was failed."),
                  _terminalId, _operationId);
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_GET_RESULT*>(
        _roundTrip("query_result", asRequest(r), false, false));
    const bool hasExit = !response->exit_code.unset;
    const uint8_t exit = response->exit_code.value;
    const uint16_t why = response->reason.unset ? 0 : response->reason.value;
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    if (!hasExit) {
        qDebug("kob::zyrtpc::op::query_result skipped [exit_code_null].");
        stepFailed("Exit code is null.");
    }
    exitCode = exit;
    reason = why;
    qDebug("kob::zyrtpc::op::query_result done (exit %u reason %08X).", exitCode, reason);
}

void ZyrTerminalProxyClientOperation::abort(uint16_t reason, bool immediately) {
    _logEntry("abort");
    auto* r = addressed(stepRequest("abort", "create_cmdreq_op_abort", ZYRTPIPC_CreateCmdReqOperationAbort,
                                    "Creating command request to abort was failed."),
                        _terminalId, _operationId);
    r->reason.value = reason;
    r->reason.unset = 0;
    r->immediately.value = immediately ? 1 : 0;
    r->immediately.unset = 0;
    messages::releaseResponse(_roundTrip("abort", asRequest(r), false, false));
    qDebug("kob::zyrtpc::op::abort done.");
}

void ZyrTerminalProxyClientOperation::onAbort(uint16_t reason, bool immediately) {
    _logEntry("on_abort");
    auto* r = addressed(stepRequest("on_abort", "create_cmdreq_op_on_abort", ZYRTPIPC_CreateCmdReqOperationOnAbort,
                                    "Creating command request to be on abort was failed."),
                        _terminalId, _operationId);
    r->reason.value = reason;
    r->reason.unset = 0;
    r->immediately.value = immediately ? 1 : 0;
    r->immediately.unset = 0;
    messages::releaseResponse(_roundTrip("on_abort", asRequest(r), false, false));
    qDebug("kob::zyrtpc::op::on_abort done.");
}

void ZyrTerminalProxyClientOperation::_releaseOperation() {
    _logEntry("release_op");
    auto* r = addressed(stepRequest("release_op", "create_cmdreq_op_release", ZYRTPIPC_CreateCmdReqOperationRelease,
                                    "Creating command request to release operation was failed."),
                        _terminalId, _operationId);
    messages::releaseResponse(_roundTrip("release_op", asRequest(r), false, false));
    qDebug("kob::zyrtpc::op::release_op done.");
}

bool ZyrTerminalProxyClientOperation::handleErrors() {
    if (_handler == nullptr || !_handler->checkErrors()) {
        ZyrTerminalProxyClient::throwFatal("The connection to the ZYR terminal proxy was lost.", true);
    }
    return true;
}

void ZyrTerminalProxyClientOperation::_onCreated() {
    qDebug("kob::zyrtpc::op::on_created ...");
    if (_handler->onOperationCreated(_terminalId, _operationId, this) != 0) {
        stepFailed("Some error happens on operation created event.");
    }
    qDebug("kob::zyrtpc::op::on_created done (op_id %u op_ind %u).", _operationId, _indicator);
}

void ZyrTerminalProxyClientOperation::_onReleased() {
    try {
        const uint16_t result = _handler->onOperationReleased(_terminalId, _operationId);
        if (result != 0) qInfo("kob::zyrtpc::op::on_released errno %u.", result);
    } catch (...) {
        qInfo("kob::zyrtpc::op::on_released exception.");
    }
}

void ZyrTerminalProxyClientOperation::_release(bool quiet) {
    _logEntry("release");
    try {
        if (_started && !_shutDown) shutdown(quiet);
        if (_operationId != 0) {
            const QDateTime watch = VeskDebugUtility::startWatch();
            if (quiet) {
                try {
                    _releaseOperation();
                } catch (const fs::KobFileSystemException& e) {
                    qInfo("kob::zyrtpc::op::release skipped [%s].", e.what());
                }
            } else {
                _releaseOperation();
            }
            VeskDebugUtility::endWatch(watch, QStringLiteral("term::op::_release sw1"));
        }
    } catch (...) {
        // The proxy ends whatever the engine said, so that a failed release
        // leaves no registered proxy behind; the failure goes on.
        if (_operationId != 0) _onReleased();
        if (refRelease()) delete this;
        throw;
    }
    if (_operationId != 0) _onReleased();
    if (refRelease()) delete this;
    qDebug("kob::zyrtpc::op::release done.");
}

void ZyrTerminalProxyClientOperation::_setupCreateOperation(__ZYRTPIPC_CMD_REQ* request, bool validate,
                                                            bool atomicLikeSaving, bool keepOnAbort,
                                                            const std::string& partDir, bool noContentTx) {
    qDebug("kob::zyrtpc::op::setup ...");
    if (request == nullptr) {
        qDebug("kob::zyrtpc::op::setup skipped [req_null].");
        stepFailed("The given request is null on setup to create operation.");
    }
    auto* c = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CREATE*>(request);
    auto set = [](auto& arg, auto value) {
        arg.value = value;
        arg.unset = 0;
    };
    set(c->validate_doc_point_canonical, validate ? 1 : 0);
    if (atomicLikeSaving) {
        set(c->use_atomic_like_saving, 1);
        set(c->exchange_atomic_like_saving_params, 1);
        set(c->atomic_like_saving_random_suffix_length, static_cast<uint16_t>(6));
        set(c->atomic_like_saving_keep_on_abort, keepOnAbort ? 1 : 0);
        if (ZYRTPIPC_DataArgNTSSetValue(&c->atomic_like_saving_prefix, ".part.") != 0) {
            qDebug("kob::zyrtpc::op::setup skipped [atomic_like_saving_prefix].");
            messages::releaseRequest(request);
            stepFailed("Setting a temporary file prefix was failed.");
        }
        if (ZYRTPIPC_DataArgNTSSetValue(&c->atomic_like_saving_suffix, "RAND") != 0) {
            qDebug("kob::zyrtpc::op::setup skipped [atomic_like_saving_suffix].");
            messages::releaseRequest(request);
            stepFailed("Setting a temporary file suffix was failed.");
        }
        if (!partDir.empty() && ZYRTPIPC_DataArgNTSSetValue(&c->atomic_like_saving_part_dir, partDir.c_str()) != 0) {
            qDebug("kob::zyrtpc::op::setup skipped [atomic_like_saving_part_dir].");
            messages::releaseRequest(request);
            stepFailed("Setting a partial dir was failed.");
        }
    }
    set(c->no_content_tx, noContentTx ? 1 : 0);
    qDebug("kob::zyrtpc::op::setup done.");
}

void ZyrTerminalProxyClientOperation::_createOperationRoundTrip(__ZYRTPIPC_CMD_REQ* request) {
    auto* c = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CREATE*>(request);
    c->operation.term_id = _terminalId;
    const uint8_t code = ZYRTPIPC_CMD_CODE(request->cmd_id);
    __ZYRTPIPC_CMD_RESP* response = _roundTrip("create", request, false, false);
    const uint16_t operationId = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION*>(response)->operation_id;
    messages::releaseResponse(response);
    _setIdentity(operationId, code);
    _onCreated();
}

}  // namespace zyrtpc
