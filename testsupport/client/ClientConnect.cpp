#include "testsupport/client/ClientConnect.h"

#include <openssl/crypto.h>

#include <cstring>
#include <istream>

#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventResponse.h"
#include "engine/protocol/interaction/ZyrpWipedString.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "testsupport/ProgramOption.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyrtest {

using _zyr::node::ZyrnEndPointUtility;
using _zyr::node::ZyrnInitiatorProperties;

namespace {

constexpr uint8_t OPERATION_TYPE = 1;
// The Kelv settings of a test connection: fair congestion control, 8 MiB
// buffers, the MSS and the target throughput left to the transport. A ring
// holds what is unacknowledged as well as what waits to be sent: over loop-back
// on a busy machine the acknowledgements wait for the peer's session thread to
// be scheduled, and a 1 MiB ring held an upload to that ring per wake-up
// (0.60 GiB/s against TCP's 0.66, where 4 MiB and more reach TCP's speed).
const char* const KELV_CONGESTION = "fair";
constexpr int64_t KELV_BUFFER = 8 << 20;
constexpr int32_t KELV_MSS_UNSET = -2;
constexpr int64_t KELV_THROUGHPUT_UNSET = -1;

}  // namespace

// The proxy's credentials from the command line and standard input; the
// password is wiped when the object goes.
class ProxyCredentials : public _zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler {
public:
    explicit ProxyCredentials(std::string user) : _user(std::move(user)) {}
    void setPassword(const std::string& password) { _password = std::make_unique<Wiped>(password); }

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const _zyr::proto::interaction::ZyrpWebSocketProxyAuthenticationEvent&) override {
        return _zyr::proto::interaction::ZyrpWebSocketProxyAuthenticationEventResponse::createInstance(
            _user.c_str(), _password ? _password->str().c_str() : "");
    }

private:
    using Wiped = _zyr::proto::interaction::ZyrpWipedString;
    std::string _user;
    std::unique_ptr<Wiped> _password;
};

ClientConnect::ClientConnect(uint32_t timeoutSeconds, _zyr::node::ZyrnHandlers::PassphraseHandler* passphrase)
    : _handlers(std::make_unique<_zyr::node::ZyrnHandlers>(nullptr, passphrase, nullptr, nullptr)) {
    _initiator.setTransportProto(ZyrnInitiatorProperties::TRANSPORT_SOCK_);
    _initiator.setTransportTimeout(timeoutSeconds);
    _initiator.setKelvCongControl(KELV_CONGESTION);
    _initiator.setKelvSendingBufferSize(KELV_BUFFER);
    _initiator.setKelvReceivingBufferSize(KELV_BUFFER);
    _initiator.setKelvMss(KELV_MSS_UNSET);
    _initiator.setKelvTargetThroughput(KELV_THROUGHPUT_UNSET);
    // Without a proxy the connection is direct: no proxy from the
    // environment comes between the test and its server.
    _initiator.setWebSocketProxyDirect(true);
}

ClientConnect::~ClientConnect() = default;

void ClientConnect::setServer(uint16_t port, const std::string& caFile) {
    _initiator.setPort(port);
    _initiator.setKelvPort(port);
    _initiator.setWebSocketCAFilePath(caFile);
}

bool ClientConnect::parseOption(const char* word) {
    std::string value;
    uint32_t seconds = 0;
    if (isNumber(word, "timeout", seconds)) {
        _initiator.setTransportTimeout(seconds);
        return true;
    }
    if (isText(word, "transport", value)) {
        if (value == "tcp") {
            _initiator.setTransportProto(ZyrnInitiatorProperties::TRANSPORT_SOCK_);
        } else if (value == "kelv") {
            _initiator.setTransportProto(ZyrnInitiatorProperties::TRANSPORT_KELV_);
        } else if (value == "ws" || value == "wss") {
            _initiator.setTransportProto(ZyrnInitiatorProperties::TRANSPORT_WS_);
            _initiator.setWebSocketNoSecure(value == "ws");
        } else {
            return false;
        }
        return true;
    }
    if (isText(word, "proxy", value)) {
        _initiator.setWebSocketProxy(value);
        _initiator.setWebSocketProxyDirect(false);
        return true;
    }
    if (isText(word, "tcp-cc", value)) {
        _initiator.setTcpCongControl(value);
        return true;
    }
    if (isText(word, "proxy-user", value)) {
        _proxy = std::make_unique<ProxyCredentials>(value);
        _handlers = std::make_unique<_zyr::node::ZyrnHandlers>(nullptr, _handlers->getPassphraseInputEventHandler(),
                                                               nullptr, _proxy.get());
        return true;
    }
    return false;
}

void ClientConnect::readProxyPassword(std::istream& in) {
    if (!_proxy) return;
    std::string password;
    std::getline(in, password);
    _proxy->setPassword(password);
    OPENSSL_cleanse(password.data(), password.size());
}

_zyr::proto::ZyrpSessionProperties* ClientConnect::createSessionProperties() {
    return ZyrnEndPointUtility::createSessionProperties(OPERATION_TYPE, true, _initiator, _handlers.get());
}

_zyr::proto::ZyrpSession* ClientConnect::connect(const std::string& host,
                                                 _zyr::proto::ZyrpSessionProperties* properties,
                                                 _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter) {
    return ZyrnEndPointUtility::createConnect(host, _initiator.getPort(), _initiator, nullptr, _handlers.get(),
                                              properties, intercepter);
}

namespace {

// The transports by their numbers in the tools API.
constexpr int32_t TCP = 1, KELV = 2, WEBSOCKET = 3;

// Into a terminal's or a command's connection settings, which name them
// alike.
template <class Settings>
void fillConnection(const ZyrnInitiatorProperties& initiator, const std::string& host, Settings& c) {
    const std::string& proto = initiator.getTransportProto();
    c.setTransportProtocol(proto == ZyrnInitiatorProperties::TRANSPORT_KELV_ ? KELV
                           : proto == ZyrnInitiatorProperties::TRANSPORT_WS_ ? WEBSOCKET
                                                                             : TCP);
    c.setHost(host, initiator.getPort());
    c.setTransportTimeout(initiator.getTransportTimeout());
    c.setKelvPort(initiator.getKelvPort());
    c.setKelvCongControl(KELV_CONGESTION);
    c.setKelvSendingBufferSize(KELV_BUFFER);
    c.setKelvReceivingBufferSize(KELV_BUFFER);
    c.setKelvMss(KELV_MSS_UNSET);
    c.setWebSocketNoSecure(initiator.isWebSocketNoSecure());
    c.setWebSocketCAFilePath(initiator.getWebSocketCAFilePath());
    c.setWebSocketProxy(initiator.getWebSocketProxy());
    c.setWebSocketProxyDirect(initiator.isWebSocketProxyDirect());
}

}  // namespace

void ClientConnect::applyTo(const std::string& host, zyr::terminal::ZyrTerminalConnectProperties& c) const {
    fillConnection(_initiator, host, c);
}

void ClientConnect::applyTo(const std::string& host, zyr::command::ZyrCommandProperties& c) const {
    fillConnection(_initiator, host, c);
}

uint16_t ClientConnect::reasonOf(const _zyr::node::ZyrnException& failure) {
    const auto* cause = dynamic_cast<const _zyr::proto::ZyrpException*>(&failure.getCause());
    return cause != nullptr && cause->getReason() != 0 ? cause->getReason()
                                                       : ZyrpReasonCodes::REASON_CONNECTION_FAILURE;
}

}  // namespace zyrtest
