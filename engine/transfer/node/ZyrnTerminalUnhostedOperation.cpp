#include "engine/transfer/node/ZyrnTerminalUnhostedOperation.h"

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

ZyrnTerminalUnhostedOperation::ZyrnTerminalUnhostedOperation(uint8_t type, uint16_t sequence,
                                                             _zyr::proto::ZyrpSessionProperties* properties,
                                                             _zyr::proto::ZyrpSessionHub* hub,
                                                             _zyr::driver::VuriStringConverter* converter,
                                                             const ZyrnResponderProperties& responder)
    : VuriSessionOperationHandler(false, sequence, type, true, properties, hub, converter, responder) {
    _loadAbortReason(ZyrpReasonCodes::REASON_PROTO_ERROR);
}

void ZyrnTerminalUnhostedOperation::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ_, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ_, __LINE__);
}

void ZyrnTerminalUnhostedOperation::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ_, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ_, __LINE__);
}

void ZyrnTerminalUnhostedOperation::onNotified(ZyrpMessage* message, int) {
    if (dynamic_cast<ZyrpRequestMessage*>(message) == nullptr) return;
    std::lock_guard<std::mutex> guard(_lock);
    _requested = true;
}

bool ZyrnTerminalUnhostedOperation::isNextMessageRequired(int) {
    std::lock_guard<std::mutex> guard(_lock);
    return _requested && !_answerMade;
}

void ZyrnTerminalUnhostedOperation::onNextMessage(ZyrpMessage* message, int) {
    if (dynamic_cast<ZyrpResponseMessage*>(message) == nullptr) return;
    _setupAbort(message);
    std::lock_guard<std::mutex> guard(_lock);
    _answerMade = true;
}

void ZyrnTerminalUnhostedOperation::onCompleted(ZyrpMessage* message, int) {
    _onAnswered(message);
}

void ZyrnTerminalUnhostedOperation::onFailed(ZyrpMessage* message, int) {
    _onAnswered(message);
}

void ZyrnTerminalUnhostedOperation::_onAnswered(ZyrpMessage* message) {
    if (dynamic_cast<ZyrpResponseMessage*>(message) == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_answered) return;
        _answered = true;
    }
    _onNegotiated(false, _getAbortReason());
}

}  // namespace _zyr::node
