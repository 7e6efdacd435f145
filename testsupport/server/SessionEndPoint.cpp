#include "testsupport/server/SessionEndPoint.h"

#include <cstdio>
#include <exception>

#include "engine/session/channels/ZyrpSecondaryChannelBindException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/handler/ZyrpSessionHandler.h"

namespace zyrtest {

using namespace _zyr::proto;

namespace {
constexpr const char* CLAZZ = "zyrtest::SessionEndPoint";

class AdmittingChannelHandler : public ZyrpSessionChannelDefaultHandler {
public:
    bool canBindTransport(ZyrpSessionChannel*, uint16_t, bool, bool, uint16_t, bool, bool) override { return true; }
};
}  // namespace

ZyrpSessionChannelHandler* SessionEndPoint::createChannelHandler() {
    return new AdmittingChannelHandler();
}

SessionEndPoint::SessionEndPoint() = default;

SessionEndPoint::~SessionEndPoint() {
    // No connection finds the session once it is gone.
    _unregister();
    _session.reset();
    _accepting.reset();
}

ZyrpSession& SessionEndPoint::negotiate(ZyrpServerSession* accepting, ZyrpSessionOperationHandler* operation) {
    _accepting.reset(accepting);
    _session.reset(_accepting->negotiate(operation));
    if (!_handler->hasSecondaryChannelCluster()) return *_session;
    try {
        _handler->waitForSecondaryChannelClusterBound();
    } catch (const ZyrpException& e) {
        // The channels bound so far already run.
        _session->abort(e.getReason());
        _session->join();
        throw;
    }
    return *_session;
}

ZyrpSession* SessionEndPoint::releaseSession() {
    _unregister();
    if (_session != nullptr) _channelsAtRelease = _handler->getNumberOfChannelsEstablished();
    return _session.release();
}

uint16_t SessionEndPoint::channelsEstablished() const {
    return _session != nullptr ? _handler->getNumberOfChannelsEstablished() : _channelsAtRelease;
}

void SessionEndPoint::setSessionHandler(ZyrpSessionHandler* handler) {
    _handler = handler;
    ForwardingIntercepter::setSessionHandler(handler);
}

void SessionEndPoint::onCompleted(Properties& properties, int step, Message* message, bool exchange) {
    ForwardingIntercepter::onCompleted(properties, step, message, exchange);
    if (_registered || _handler == nullptr || _handler->getSessionIdentifier() == nullptr) return;
    ZyrpSession::registerEndPoint(this);
    _registered = true;
}

const ZyrpSessionIdentifier* SessionEndPoint::getSessionIdentifier() const {
    return _handler != nullptr ? _handler->getSessionIdentifier() : nullptr;
}

void SessionEndPoint::bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint* endPoint, uint16_t index,
                                                       void* encrypted, size_t encryptedLength, void* mac,
                                                       size_t macLength) {
    if (!_handler->bindTransportOnSecondaryChannels(endPoint, index, static_cast<const uint8_t*>(encrypted),
                                                    encryptedLength, static_cast<const uint8_t*>(mac), macLength)) {
        throw ZyrpSecondaryChannelBindException(CLAZZ, __LINE__, false);
    }
}

void SessionEndPoint::setupBoundTransportOnSecondaryChannels(uint16_t index) {
    _handler->setupBoundTransportOnSecondaryChannels(index);
}

void SessionEndPoint::_unregister() {
    if (!_registered) return;
    _registered = false;
    try {
        ZyrpSession::unregisterEndPoint(this);
    } catch (const std::exception& e) {
        // The registry waits a bounded while for the connections that use
        // the session; the session goes anyway.
        std::fprintf(stderr, "the session could not be unregistered: %s\n", e.what());
    }
}

}  // namespace zyrtest
