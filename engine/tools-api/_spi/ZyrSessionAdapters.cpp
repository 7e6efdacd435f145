#include "engine/tools-api/_spi/ZyrSessionAdapters.h"

#include "engine/tools-api/_mod/ZyrnApplicationStatisticsListenerAPI.h"
#include "engine/tools-api/_mod/ZyrpAuthenticationEventListenerAPI.h"
#include "engine/tools-api/_mod/ZyrpConnectionEventListenerAPI.h"
#include "engine/tools-api/_mod/ZyrpOperationEventListenerAPI.h"
#include "engine/tools-api/_mod/ZyrpSecurityHandler.h"
#include "engine/tools-api/_mod/ZyrpSessionEventListenerAPI.h"
#include "engine/tools-api/_mod/ZyrtStatisticsListenerAPIs.h"

namespace zyr::_spi {

namespace {

// A new adapter around listener, none for a null listener.
template <class Adapter, class Listener, class... More>
std::unique_ptr<Adapter> adapterOf(Listener* listener, More... more) {
    return listener == nullptr ? nullptr : std::make_unique<Adapter>(listener, more...);
}

}  // namespace

ZyrSessionAdapters::ZyrSessionAdapters(bool hasPassphrase, const std::atomic<bool>* aborted)
    : _hasPassphrase(hasPassphrase), _aborted(aborted) {}

ZyrSessionAdapters::~ZyrSessionAdapters() = default;

void ZyrSessionAdapters::setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) {
    _security = adapterOf<_mod::ZyrpSecurityHandler>(handler, _aborted, &_hasPassphrase);
}

void ZyrSessionAdapters::setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) {
    _authentication = adapterOf<_mod::ZyrpAuthenticationEventListenerAPI>(listener, &_hasPassphrase);
}

void ZyrSessionAdapters::setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) {
    _connection = adapterOf<_mod::ZyrpConnectionEventListenerAPI>(listener);
}

void ZyrSessionAdapters::setSessionEventListener(evt::session::ZyrSessionEventListener* listener) {
    _session = adapterOf<_mod::ZyrpSessionEventListenerAPI>(listener);
}

void ZyrSessionAdapters::setOperationEventListener(evt::session::ZyrOperationEventListener* listener) {
    _operation = adapterOf<_mod::ZyrpOperationEventListenerAPI>(listener);
}

void ZyrSessionAdapters::setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) {
    _applicationStatistics = adapterOf<_mod::ZyrnApplicationStatisticsListenerAPI>(listener);
}

void ZyrSessionAdapters::setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) {
    _tcpStatistics = adapterOf<_mod::ZyrtSocketStatisticsListenerAPI>(listener);
}

void ZyrSessionAdapters::setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) {
    _kelvStatistics = adapterOf<_mod::ZyrtKelvStatisticsListenerAPI>(listener);
}

void ZyrSessionAdapters::setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener) {
    _wsStatistics = adapterOf<_mod::ZyrtWebSocketStatisticsListenerAPI>(listener);
}

_zyr::node::ZyrnListeners ZyrSessionAdapters::listeners() const {
    return _zyr::node::ZyrnListeners(_authentication.get(), _connection.get(), _connection.get(), _session.get(),
                                     _operation.get(), _operation.get(), _tcpStatistics.get(), _kelvStatistics.get(),
                                     _wsStatistics.get(), _applicationStatistics.get());
}

_zyr::node::ZyrnHandlers ZyrSessionAdapters::handlers() const {
    if (!_security) return _zyr::node::ZyrnHandlers(nullptr, nullptr, nullptr, nullptr);
    return _zyr::node::ZyrnHandlers(_security->getKnownHostsKeyConfirmationEventHandler(),
                                    _security->getPassphraseInputEventHandler(),
                                    _security->getUsernameInputEventHandler(), nullptr);
}

_zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler*
ZyrSessionAdapters::proxyCredentialsHandler() const {
    return _security ? _security->getWebSocketProxyAuthenticationEventHandler() : nullptr;
}

}  // namespace zyr::_spi
