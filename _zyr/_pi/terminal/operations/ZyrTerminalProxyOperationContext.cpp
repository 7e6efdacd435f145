#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"

#include <new>

#include "_zyr/_pi/terminal/ZyrTerminalProxyShared.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/ZyrTerminalTransferOperation.h"
#include "engine/tools-api/settings/ZyrTerminalAbortOptions.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::_pi::terminal {

using zyr::terminal::ZyrTerminalOperation;

namespace {}

ZyrTerminalProxyOperationContext* ZyrTerminalProxyOperationContext::createInstance(uint16_t opId, uint16_t termId,
                                                                                   ZyrTerminalOperation* operation,
                                                                                   ZyrTerminalProxySender* sender,
                                                                                   const std::string& baseDir) {
    auto* context = new (std::nothrow) ZyrTerminalProxyOperationContext(opId, termId, operation, sender, baseDir);
    if (context == nullptr) delete operation;
    return context;
}

ZyrTerminalProxyOperationContext::ZyrTerminalProxyOperationContext(uint16_t opId, uint16_t termId,
                                                                   ZyrTerminalOperation* operation,
                                                                   ZyrTerminalProxySender* sender, std::string baseDir)
    : _opId(opId), _termId(termId), _sender(sender), _baseDir(std::move(baseDir)), _operation(operation) {}

ZyrTerminalProxyOperationContext::~ZyrTerminalProxyOperationContext() {
    // A question still open would keep the operation's thread, and so its
    // deletion, waiting for good.
    teardown();
    // An operation still running in its session (the client released it
    // unfinished, or has gone) is stopped and collected first: deleted while
    // it runs, it would leave its handler to the session that still reads it.
    if (_started) {
        _call([](ZyrTerminalOperation& operation) {
            if (!operation.isFinished()) {
                zyr::terminal::ZyrTerminalAbortOptions options;
                options.setImmediately(true);
                operation.abort(ZyrpReasonCodes::REASON_ABORT_BY_APP, options);
            }
        });
        _call([](ZyrTerminalOperation& operation) { operation.shutdown(); });
    }
    delete _operation;
    _operation = nullptr;
}

void ZyrTerminalProxyOperationContext::retain() {
    std::lock_guard<std::mutex> hold(_referenceMutex);
    if (_references < 0) throw sefo::_rt::SefoIllegalStateException(TAG, __LINE__);
    ++_references;
}

bool ZyrTerminalProxyOperationContext::release() {
    std::lock_guard<std::mutex> hold(_referenceMutex);
    if (_references <= 0) throw sefo::_rt::SefoIllegalStateException(TAG, __LINE__);
    if (--_references > 0) return false;
    ZYRTP_TRACE(TAG, "Release operation context op_id=%u ...", _opId);
    return true;
}

void ZyrTerminalProxyOperationContext::drop(ZyrTerminalProxyOperationContext* context) {
    if (context != nullptr && context->release()) delete context;
}

bool ZyrTerminalProxyOperationContext::equalsAsSequence(uint16_t sequence) {
    if (_operation == nullptr) throw sefo::_rt::SefoIllegalStateException(TAG, __LINE__);
    return _operation->isWorking() && _operation->getSequence() == sequence;
}

template <class Call>
uint16_t ZyrTerminalProxyOperationContext::_call(Call call) {
    if (_operation == nullptr) return 2;
    try {
        call(*_operation);
        return 0;
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(TAG, "%s", e.what());
    } catch (const std::exception& e) {
        ZYRTP_TRACE(TAG, "%s", e.what());
    }
    return 127;
}

void ZyrTerminalProxyOperationContext::_setupOutputListener() {
    ZYRTP_TRACE(TAG, "Setting up output listener ...");
    if (auto* pwd = dynamic_cast<zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperation*>(_operation)) {
        _pwdOutputListener.init(_termId, _opId, _sender, this);
        pwd->setOutputListener(&_pwdOutputListener);
        ZYRTP_TRACE(TAG, "Print working directory output listener set.");
    } else if (auto* list = dynamic_cast<zyr::terminal::ZyrTerminalListRawOperation*>(_operation)) {
        _listRawOutputListener.init(_termId, _opId, _sender, this);
        list->setOutputListener(&_listRawOutputListener);
        ZYRTP_TRACE(TAG, "Listing files listener in raw format set.");
    } else if (auto* upload = dynamic_cast<zyr::terminal::ZyrTerminalTransferOperationInitiator*>(_operation)) {
        _initiatorEventListener.init(_termId, _opId, _sender, this);
        upload->setEventListener(&_initiatorEventListener);
        ZYRTP_TRACE(TAG, "Listing events of files in transfer initiator set.");
        _initiatorConfirmationHandler.init(_termId, _opId, _sender, _fileFilter);
        upload->setInitiatorInteractionHandler(&_initiatorConfirmationHandler);
        ZYRTP_TRACE(TAG, "Overwrite confirmation handler for files in transfer initiator set.");
        _initiatorOutputListener.init(_termId, _opId, _sender, this, _baseDir);
        upload->setOutputListener(&_initiatorOutputListener);
        ZYRTP_TRACE(TAG, "Recording output of files in transfer initiator set.");
    } else if (auto* download = dynamic_cast<zyr::terminal::ZyrTerminalTransferOperationResponder*>(_operation)) {
        _responderEventListener.init(_termId, _opId, _sender, this);
        download->setEventListener(&_responderEventListener);
        ZYRTP_TRACE(TAG, "Listing events of files in transfer responder set.");
        _responderConfirmationHandler.init(_termId, _opId, _sender, _fileFilter);
        download->setResponderInteractionHandler(&_responderConfirmationHandler);
        ZYRTP_TRACE(TAG, "Overwrite confirmation handler for files in transfer responder set.");
        _responderOutputListener.init(_termId, _opId, _sender, this, _baseDir);
        download->setOutputListener(&_responderOutputListener);
        ZYRTP_TRACE(TAG, "Recording output of files in transfer responder set.");
    }
}

uint16_t ZyrTerminalProxyOperationContext::start() {
    return _call([&](ZyrTerminalOperation& operation) {
        _setupOutputListener();
        _started = true;
        _starting = true;
        sefo::_rt::SefoScopeGuard started([this] { _starting = false; });
        operation.start();
    });
}

uint16_t ZyrTerminalProxyOperationContext::isWorking(bool& working) {
    return _call([&](ZyrTerminalOperation& operation) { working = _starting.load() || operation.isWorking(); });
}

uint16_t ZyrTerminalProxyOperationContext::getResult(uint8_t& exitCode, uint16_t& reason) {
    return _call([&](ZyrTerminalOperation& operation) {
        // The tools API collects the result of an operation that has ended
        // when it is shut down; the client asks for it before.
        if (_started && !operation.isFinished() && !operation.isWorking()) operation.shutdown();
        exitCode = operation.getExitCode();
        reason = operation.getReason();
    });
}

uint16_t ZyrTerminalProxyOperationContext::shutdown() {
    return _call([](ZyrTerminalOperation& operation) { operation.shutdown(); });
}

uint16_t ZyrTerminalProxyOperationContext::abort(uint16_t reason, bool immediately) {
    teardown();
    return _call([&](ZyrTerminalOperation& operation) {
        zyr::terminal::ZyrTerminalAbortOptions options;
        options.setImmediately(immediately);
        operation.abort(reason, options);
    });
}

// The transfer hears of the abort before its open question ends: a question
// ended first is a "no" the transfer cannot tell from the user's, and it
// would record the file as declined, so that a resumed run passed it over
// unasked. This abort does not wait for the operation, so the order holds
// nothing up; the waiting abort above must end the question first.
uint16_t ZyrTerminalProxyOperationContext::onAbort(uint16_t reason, bool immediately) {
    const uint16_t result = _call([&](ZyrTerminalOperation& operation) {
        zyr::terminal::ZyrTerminalAbortOptions options;
        options.setImmediately(immediately);
        operation.onAbort(reason, options);
    });
    teardown();
    return result;
}

void ZyrTerminalProxyOperationContext::abandon() {
    onAbort(ZyrpReasonCodes::REASON_ABORT_BY_APP, true);
}

void ZyrTerminalProxyOperationContext::teardown() {
    _initiatorConfirmationHandler.teardown();
    _responderConfirmationHandler.teardown();
}

bool ZyrTerminalProxyOperationContext::notifyTransferInitiatorOverwriteAccepted(const __ZYRTPIPC_CMD_RESP& answer,
                                                                                bool yes, bool toAll) {
    return _operation != nullptr && _initiatorConfirmationHandler.notifyOverwriteAccepted(answer, yes, toAll);
}

bool ZyrTerminalProxyOperationContext::notifyTransferResponderOverwriteAccepted(const __ZYRTPIPC_CMD_RESP& answer,
                                                                                bool yes, bool toAll) {
    return _operation != nullptr && _responderConfirmationHandler.notifyOverwriteAccepted(answer, yes, toAll);
}

// A notifier holds its operation's context already and takes the lock
// here, with no look-up of the context by its ids in the sender.
void ZyrTerminalProxyOperationContext::startDataSequence() {
    ZYRTP_TRACE(TAG, "start_data_seq ...");
    _dataSequenceMutex.lock();
    ZYRTP_TRACE(TAG, "start_data_seq ok.");
}

void ZyrTerminalProxyOperationContext::endDataSequence() {
    ZYRTP_TRACE(TAG, "end_data_seq ...");
    _dataSequenceMutex.unlock();
    ZYRTP_TRACE(TAG, "end_data_seq ok.");
}

}  // namespace _zyr::_pi::terminal
