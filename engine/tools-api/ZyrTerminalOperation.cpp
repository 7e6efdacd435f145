#include "engine/tools-api/ZyrTerminalOperation.h"

#include "engine/tools-api/_spi/ZyrOperationSpi.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::terminal {

namespace {

_spi::ZyrAbortOptionsSpi optionsOf(const ZyrTerminalAbortOptions& options) {
    _spi::ZyrAbortOptionsSpi spi;
    spi.setImmediately(options.isImmediately());
    return spi;
}

}  // namespace

ZyrTerminalOperation::~ZyrTerminalOperation() {
    delete _spi;
    _spi = nullptr;
}

_spi::ZyrOperationSpi& ZyrTerminalOperation::_checked() const {
    if (_spi == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *_spi;
}

uint16_t ZyrTerminalOperation::getSequence() const {
    return _checked().getSequence();
}
void ZyrTerminalOperation::execute() {
    _checked().execute();
}
void ZyrTerminalOperation::start() {
    _checked().start();
}
void ZyrTerminalOperation::shutdown() {
    _checked().shutdown();
}
bool ZyrTerminalOperation::isWorking() {
    return _checked().isWorking();
}
bool ZyrTerminalOperation::isFinished() const {
    return _checked().isFinished();
}
uint8_t ZyrTerminalOperation::getExitCode() const {
    return _checked().getExitCode();
}
uint16_t ZyrTerminalOperation::getReason() const {
    return _checked().getReason();
}
void ZyrTerminalOperation::onAbort(uint16_t reason) {
    _checked().onAbort(reason, _spi::ZyrAbortOptionsSpi());
}
void ZyrTerminalOperation::onAbort(uint16_t reason, const ZyrTerminalAbortOptions& options) {
    _checked().onAbort(reason, optionsOf(options));
}
void ZyrTerminalOperation::abort(uint16_t reason) {
    _checked().abort(reason, _spi::ZyrAbortOptionsSpi());
}
void ZyrTerminalOperation::abort(uint16_t reason, const ZyrTerminalAbortOptions& options) {
    _checked().abort(reason, optionsOf(options));
}

}  // namespace zyr::terminal
