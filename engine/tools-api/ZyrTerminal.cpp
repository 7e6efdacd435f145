#include "engine/tools-api/ZyrTerminal.h"

#include "engine/tools-api/_mod/ZyrLibraryManager.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTerminalSpiImpl.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::terminal {

ZyrTerminal* ZyrTerminal::createInstance(const ZyrTerminalProperties& properties) {
    std::unique_ptr<ZyrTerminal> terminal(_spi::ZyrSpiUtility::allocate<ZyrTerminal>(CLAZZ_, properties));
    _mod::ZyrLibraryManager::s_register(terminal.get());
    return terminal.release();
}

ZyrTerminal::ZyrTerminal(const ZyrTerminalProperties& properties) : _properties(properties.createClone()) {}

ZyrTerminal::~ZyrTerminal() {
    // Out of the registry first: a library-wide abort no longer reaches it.
    _mod::ZyrLibraryManager::s_unregister(this);
    delete _spi.exchange(nullptr);
}

_spi::ZyrTerminalSpi& ZyrTerminal::_checkSpi() const {
    _spi::ZyrTerminalSpi* spi = _spi.load();
    if (spi == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *spi;
}

bool ZyrTerminal::isWorking() {
    _spi::ZyrTerminalSpi* spi = _spi.load();
    return spi != nullptr && spi->isWorking();
}

void ZyrTerminal::connect(const ZyrTerminalConnectProperties& properties,
                          interaction::ZyrSecurityInteractionHandler* securityHandler,
                          evt::session::ZyrConnectionEventListener* connectionListener,
                          evt::session::ZyrSessionEventListener* sessionListener,
                          evt::session::ZyrAuthenticationEventListener* authenticationListener,
                          evt::session::ZyrOperationEventListener* operationListener,
                          stat::ZyrTcpStatisticsListener* tcpStatisticsListener,
                          stat::ZyrKelvStatisticsListener* kelvStatisticsListener,
                          stat::ZyrWsStatisticsListener* wsStatisticsListener,
                          stat::ZyrApplicationStatisticsListener* applicationStatisticsListener) {
    if (_connecting.exchange(true)) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    std::unique_ptr<_spi::ZyrTerminalSpi> spi(
        _spi::ZyrTerminalSpiImpl::createInstance(*_properties, properties, nullptr));
    if (securityHandler != nullptr) spi->setSecurityInteractionHandler(securityHandler);
    if (connectionListener != nullptr) spi->setConnectionEventListener(connectionListener);
    if (sessionListener != nullptr) spi->setSessionEventListener(sessionListener);
    if (authenticationListener != nullptr) spi->setAuthenticationEventListener(authenticationListener);
    if (operationListener != nullptr) spi->setOperationEventListener(operationListener);
    if (tcpStatisticsListener != nullptr) spi->setTcpStatisticsListener(tcpStatisticsListener);
    if (kelvStatisticsListener != nullptr) spi->setKelvStatisticsListener(kelvStatisticsListener);
    if (wsStatisticsListener != nullptr) spi->setWsStatisticsListener(wsStatisticsListener);
    if (applicationStatisticsListener != nullptr) spi->setApplicationStatisticsListener(applicationStatisticsListener);
    _spi::ZyrTerminalSpi* published = spi.release();
    _spi.store(published);
    published->start();
}

void ZyrTerminal::updateBandwidthManagement(int64_t send, int64_t receive, int64_t sendPerConnection,
                                            int64_t receivePerConnection) {
    if (_spi::ZyrTerminalSpi* spi = _spi.load())
        spi->updateBandwidthManagement(send, receive, sendPerConnection, receivePerConnection);
}

void ZyrTerminal::close() {
    if (_spi::ZyrTerminalSpi* spi = _spi.load()) spi->shutdown();
}

ZyrTerminalOperation* ZyrTerminal::createOperation(const ZyrTerminalOperationProperties& properties) {
    return _checkSpi().createOperation(properties);
}

void ZyrTerminal::onAbort(uint16_t reason) {
    if (_spi::ZyrTerminalSpi* spi = _spi.load()) spi->onAbort(reason);
}

void ZyrTerminal::abort(uint16_t reason) {
    _checkSpi().abort(reason);
}

uint8_t ZyrTerminal::getExitCode() {
    return _checkSpi().getExitCode();
}

uint16_t ZyrTerminal::getReason() {
    return _checkSpi().getReason();
}

}  // namespace zyr::terminal
