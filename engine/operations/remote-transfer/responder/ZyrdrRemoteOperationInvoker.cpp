#include "engine/operations/remote-transfer/responder/ZyrdrRemoteOperationInvoker.h"

#include <memory>
#include <typeinfo>

#include "engine/operations/VuriException.h"
#include "engine/operations/endpoint/ZyrnPoint.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationWire.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::rop::responder {

using _zyr::node::ZyrnInitiatorTransferProperties;
using W = VuriRemoteOperationWire;

namespace {

// How often a running transfer is looked at.
constexpr std::chrono::milliseconds POLL{16};

// The first reason along the failure's chain of causes, else 0xFFFE.
uint16_t reasonOf(const sefo::_rt::SefoException& failure) {
    for (const sefo::_rt::SefoException* e = &failure; e != nullptr; e = e->hasCause() ? &e->getCause() : nullptr) {
        if (const auto* protocol = dynamic_cast<const _zyr::proto::ZyrpException*>(e)) {
            if (protocol->getReason() != 0) return protocol->getReason();
        } else if (const auto* driver = dynamic_cast<const VuriException*>(e)) {
            if (driver->getReason() != 0) return driver->getReason();
        }
    }
    return ZyrpReasonCodes::REASON_INTERNAL_ERROR;
}

}  // namespace

ZyrdrRemoteOperationInvoker::Unanswered::Unanswered()
    : nothing(std::fopen("/dev/null", "r+")), console(nothing, nothing), overwrite(console) {}

ZyrdrRemoteOperationInvoker::Unanswered::~Unanswered() {
    if (nothing != nullptr) std::fclose(nothing);
}

ZyrdrRemoteOperationInvoker::ZyrdrRemoteOperationInvoker(VuriRemoteOperationManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_INVOKER_, manager.signal(), POLL), _manager(manager) {
    _setManager(&manager);
}

ZyrdrRemoteOperationInvoker::~ZyrdrRemoteOperationInvoker() {
    shutdown();
}

void ZyrdrRemoteOperationInvoker::_start() {
    const ZyrnInitiatorTransferProperties* properties = _manager.sessionManager().getInitiatorProperties();
    if (properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (typeid(*properties) != typeid(ZyrnInitiatorTransferProperties))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "start ...");
    // The transfer runs with its own default listeners; its questions go
    // unanswered.
    std::unique_ptr<_zyr::node::ZyrnTransferListeners> listeners;
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> handlers;
    try {
        if (_unanswered.nothing == nullptr)
            throw VuriException(CLAZZ_, __LINE__, ZyrpReasonCodes::REASON_SETUP_FAILURE);
        handlers.reset(_zyr::node::ZyrnTransferHandlers::createInstance(
            &_unanswered.overwrite, &_unanswered.overwrite, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        // The copy's own sessions are bound by this session's document
        // roots: it reads and writes only beneath them, however the tree
        // changes while it runs. They act for this session's user, with
        // that user's rights.
        _transfer = _zyr::node::ZyrnTransferFactory::build(
            *properties, listeners, handlers, _manager.getDocumentRoots(), _manager.getAccessRightsToken());
        _transfer->start();
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The transfer could not start (%s).", e.what());
        _manager.abort(reasonOf(e));
        return;
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "start done.");
}

uint8_t ZyrdrRemoteOperationInvoker::_step() {
    if (_transfer == nullptr) {
        _start();
        return STEP_PROGRESS_;
    }
    if (_transfer->isWorking()) return STEP_WAIT_;
    _shutDown = true;
    _transfer->shutdown();
    // A transfer that failed is not reported as done: its reason ends the
    // operation.
    if (const uint16_t reason = _transfer->getExitCode()) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The transfer failed (%04X).", reason);
        _manager.abort(reason);
        return STEP_PROGRESS_;
    }
    _manager.onModuleFinished(W::MODULE_INVOKER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

void ZyrdrRemoteOperationInvoker::_onLoopEnded() noexcept {
    if (_transfer == nullptr || _shutDown) return;
    // Aborted while the transfer runs: it ends with the operation.
    try {
        const uint16_t reason = _manager.getReason();
        _transfer->abort(reason != 0 ? reason : ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The transfer could not be aborted (%s).", e.what());
    }
    _shutDown = true;
}

}  // namespace _zyr::driver::rop::responder
