#include "engine/tools-api/ZyrTerminalTransferOperation.h"

#include "engine/tools-api/_spi/ZyrTransferSpi.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::terminal {

ZyrTerminalTransferOperation::ZyrTerminalTransferOperation(_spi::ZyrTransferSpi* spi)
    : ZyrTerminalOperation(spi), _typed(spi) {}

_spi::ZyrTransferSpi& ZyrTerminalTransferOperation::_transfer() const {
    if (_typed == nullptr) {
        throw sefo::_rt::SefoIllegalStateException("zyr::terminal::ZyrTerminalTransferOperation", __LINE__);
    }
    return *_typed;
}

void ZyrTerminalTransferOperationInitiator::addSource(const std::string& path) {
    _transfer().addSource(path);
}
void ZyrTerminalTransferOperationInitiator::finishAddingSources() {
    _transfer().finishAddingSources();
}
void ZyrTerminalTransferOperationInitiator::setEventListener(
    evt::transfer::ZyrTransferInitiatorEventListener* listener) {
    _transfer().setInitiatorEventListener(listener);
}
void ZyrTerminalTransferOperationInitiator::setOutputListener(output::ZyrTransferInitiatorOutputListener* listener) {
    _transfer().setInitiatorOutputListener(listener);
}
void ZyrTerminalTransferOperationInitiator::setInitiatorInteractionHandler(
    interaction::ZyrTransferInitiatorInteractionHandler* handler) {
    _transfer().setInitiatorInteractionHandler(handler);
}

void ZyrTerminalTransferOperationResponder::setEventListener(
    evt::transfer::ZyrTransferResponderEventListener* listener) {
    _transfer().setResponderEventListener(listener);
}
void ZyrTerminalTransferOperationResponder::setOutputListener(output::ZyrTransferResponderOutputListener* listener) {
    _transfer().setResponderOutputListener(listener);
}
void ZyrTerminalTransferOperationResponder::setResponderInteractionHandler(
    interaction::ZyrTransferResponderInteractionHandler* handler) {
    _transfer().setResponderInteractionHandler(handler);
}

}  // namespace zyr::terminal
