#include "engine/tools-api/ZyrCommand.h"

#include "engine/tools-api/_mod/ZyrLibraryManager.h"
#include "engine/tools-api/_spi/ZyrOperationSpi.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace zyr::command {

namespace {
constexpr const char* CLAZZ = "zyr::command::ZyrCommand";
}

ZyrCommand::ZyrCommand(_spi::ZyrOperationSpi* spi) : _spi(spi) {
    sefo::_rt::SefoScopeGuard undo([&] { delete _spi; });
    _mod::ZyrLibraryManager::s_register(this);
    undo.dismiss();
}

ZyrCommand::~ZyrCommand() {
    if (_spi != nullptr) _mod::ZyrLibraryManager::s_unregister(this);
    delete _spi;
    _spi = nullptr;
}

_spi::ZyrOperationSpi& ZyrCommand::_checkSpi() const {
    if (_spi == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_spi;
}

void ZyrCommand::execute() {
    _checkSpi().execute();
}
void ZyrCommand::start() {
    _checkSpi().start();
}
void ZyrCommand::shutdown() {
    _checkSpi().shutdown();
}
bool ZyrCommand::isWorking() {
    return _checkSpi().isWorking();
}
bool ZyrCommand::isFinished() {
    return _checkSpi().isFinished();
}
uint8_t ZyrCommand::getExitCode() {
    return _checkSpi().getExitCode();
}
uint16_t ZyrCommand::getReason() {
    return _checkSpi().getReason();
}
void ZyrCommand::onAbort(uint16_t reason) {
    _checkSpi().onAbort(reason, _spi::ZyrAbortOptionsSpi());
}
void ZyrCommand::abort(uint16_t reason) {
    _checkSpi().abort(reason, _spi::ZyrAbortOptionsSpi());
}
void ZyrCommand::setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) {
    _checkSpi().setSecurityInteractionHandler(handler);
}
void ZyrCommand::setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) {
    _checkSpi().setConnectionEventListener(listener);
}
void ZyrCommand::setSessionEventListener(evt::session::ZyrSessionEventListener* listener) {
    _checkSpi().setSessionEventListener(listener);
}
void ZyrCommand::setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) {
    _checkSpi().setAuthenticationEventListener(listener);
}
void ZyrCommand::setOperationEventListener(evt::session::ZyrOperationEventListener* listener) {
    _checkSpi().setOperationEventListener(listener);
}
void ZyrCommand::setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) {
    _checkSpi().setTcpStatisticsListener(listener);
}
void ZyrCommand::setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) {
    _checkSpi().setKelvStatisticsListener(listener);
}
void ZyrCommand::setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) {
    _checkSpi().setApplicationStatisticsListener(listener);
}

}  // namespace zyr::command
