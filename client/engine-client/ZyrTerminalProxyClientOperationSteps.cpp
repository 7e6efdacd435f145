// The round trips of an operation's life: create, start, is-working, shut
// down, get-result, abort, on-abort and release.
#include <QtGlobal>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientOperation.h"
#include "client/engine-client/KobFileSystemException.h"
#include "zyrtpipc/commands.h"

namespace zyrtpc {

namespace {

[[noreturn]] void stepFailed(const char* message) {
    ZyrTerminalProxyClient::throwFatal(message, false);
}

template <class Request>
Request* stepRequest(Request* (*create)()) {
    Request* request = create();
    if (request == nullptr) stepFailed("Creating command request of operation was failed.");
    return request;
}

}  // namespace

__ZYRTPIPC_CMD_RESP* ZyrTerminalProxyClientOperation::_roundTrip(__ZYRTPIPC_CMD_REQ* request, bool quiet,
                                                                 bool resultMayFail) {
    uint16_t seq = 0;
    if (_handler == nullptr || _handler->generateCmdSeq(seq) != 0) {
        messages::releaseRequest(request);
        if (quiet) return nullptr;
        stepFailed("Generating command sequence was failed.");
    }
    request->seq = seq;
    uint16_t pushed = 0;
    try {
        pushed = _handler->pushCmdReq(request, quiet, -1);
    } catch (...) {
        messages::releaseRequest(request);
        throw;
    }
    if (pushed != 0) {
        messages::releaseRequest(request);
        if (quiet) return nullptr;
        stepFailed("Pushing a command request was failed.");
    }
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    const uint16_t fetched = _handler->nextCmdResp(response, quiet, ZyrTerminalProxyClient::responseTimeoutMs);
    if (fetched == ZyrTerminalProxyClientHandler::kTimedOut) _handler->giveUpUnanswered();
    if (fetched != 0 || response == nullptr) {
        if (quiet) return nullptr;
        if (fetched == ZyrTerminalProxyClientHandler::kTimedOut) {
            ZyrTerminalProxyClient::throwEngineGone("The ZYR terminal proxy does not answer.", true);
        }
        ZyrTerminalProxyClient::throwFatal("Fetching the next command response was failed.", true);
    }
    if (response->result != 0 && !resultMayFail) {
        messages::releaseResponse(response);
        stepFailed("The result of a command sequence is not successfull.");
    }
    return response;
}

namespace {

template <class Request>
Request* addressed(Request* request, uint16_t terminalId, uint16_t operationId) {
    request->head.term_id = terminalId;
    request->head.operation_id = operationId;
    return request;
}

}  // namespace

bool ZyrTerminalProxyClientOperation::start() {
    auto* r = addressed(stepRequest(ZYRTPIPC_CreateCmdReqOperationStart), _terminalId, _operationId);
    __ZYRTPIPC_CMD_RESP* response = _roundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, true);
    const bool ok = response->result == 0;
    messages::releaseResponse(response);
    if (ok) _started = true;
    return ok;
}

bool ZyrTerminalProxyClientOperation::isWorking() {
    auto* r = addressed(stepRequest(ZYRTPIPC_CreateCmdReqOperationIsWorking), _terminalId, _operationId);
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_IS_WORKING*>(
        _roundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false));
    const bool working = !response->working.unset && response->working.value != 0;
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    return working;
}

void ZyrTerminalProxyClientOperation::shutdown(bool quiet) {
    auto* r = addressed(stepRequest(ZYRTPIPC_CreateCmdReqOperationShutdown), _terminalId, _operationId);
    __ZYRTPIPC_CMD_RESP* response = _roundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), quiet, false);
    if (response == nullptr) return;
    messages::releaseResponse(response);
    _shutDown = true;
}

void ZyrTerminalProxyClientOperation::queryResult(uint8_t& exitCode, uint16_t& reason) {
    auto* r = addressed(stepRequest(ZYRTPIPC_CreateCmdReqOperationGetResult), _terminalId, _operationId);
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_GET_RESULT*>(
        _roundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false));
    const bool hasExit = !response->exit_code.unset;
    exitCode = response->exit_code.value;
    reason = response->reason.unset ? 0 : response->reason.value;
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    if (!hasExit) stepFailed("Exit code is null.");
}

void ZyrTerminalProxyClientOperation::abort(uint16_t reason, bool immediately) {
    auto* r = addressed(stepRequest(ZYRTPIPC_CreateCmdReqOperationAbort), _terminalId, _operationId);
    r->reason.value = reason;
    r->reason.unset = 0;
    r->immediately.value = immediately ? 1 : 0;
    r->immediately.unset = 0;
    messages::releaseResponse(_roundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false));
}

void ZyrTerminalProxyClientOperation::onAbort(uint16_t reason, bool immediately) {
    auto* r = addressed(stepRequest(ZYRTPIPC_CreateCmdReqOperationOnAbort), _terminalId, _operationId);
    r->reason.value = reason;
    r->reason.unset = 0;
    r->immediately.value = immediately ? 1 : 0;
    r->immediately.unset = 0;
    messages::releaseResponse(_roundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false));
}

void ZyrTerminalProxyClientOperation::_releaseOperation() {
    auto* r = addressed(stepRequest(ZYRTPIPC_CreateCmdReqOperationRelease), _terminalId, _operationId);
    messages::releaseResponse(_roundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false));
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
    try {
        if (_started && !_shutDown) shutdown(quiet);
        if (_operationId != 0) {
            if (quiet) {
                try {
                    _releaseOperation();
                } catch (const fs::KobFileSystemException& e) {
                    qInfo("kob::zyrtpc::op::release skipped [%s].", e.what());
                }
            } else {
                _releaseOperation();
            }
        }
    } catch (...) {
        // The proxy ends whatever the engine said; the failure goes on.
        if (_operationId != 0) _onReleased();
        if (refRelease()) delete this;
        throw;
    }
    if (_operationId != 0) _onReleased();
    if (refRelease()) delete this;
}

void ZyrTerminalProxyClientOperation::_setupCreateOperation(__ZYRTPIPC_CMD_REQ* request, bool validate,
                                                            bool atomicLikeSaving, bool keepOnAbort,
                                                            const std::string& partDir, bool noContentTx) {
    if (request == nullptr) stepFailed("The given request is null on setup to create operation.");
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
            messages::releaseRequest(request);
            stepFailed("Setting a temporary file prefix was failed.");
        }
        if (ZYRTPIPC_DataArgNTSSetValue(&c->atomic_like_saving_suffix, "RAND") != 0) {
            messages::releaseRequest(request);
            stepFailed("Setting a temporary file suffix was failed.");
        }
        if (!partDir.empty() && ZYRTPIPC_DataArgNTSSetValue(&c->atomic_like_saving_part_dir, partDir.c_str()) != 0) {
            messages::releaseRequest(request);
            stepFailed("Setting a partial dir was failed.");
        }
    }
    set(c->no_content_tx, noContentTx ? 1 : 0);
}

void ZyrTerminalProxyClientOperation::_createOperationRoundTrip(__ZYRTPIPC_CMD_REQ* request) {
    auto* c = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CREATE*>(request);
    c->operation.term_id = _terminalId;
    const uint8_t code = ZYRTPIPC_CMD_CODE(request->cmd_id);
    __ZYRTPIPC_CMD_RESP* response = _roundTrip(request, false, false);
    const uint16_t operationId = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION*>(response)->operation_id;
    messages::releaseResponse(response);
    _setIdentity(operationId, code);
    _onCreated();
}

}  // namespace zyrtpc
