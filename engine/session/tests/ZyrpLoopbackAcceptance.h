#pragma once
// The accepting half of an in-process session pair: a server session over
// the loop-back's server end, negotiated with its own operation and that
// operation validated.
#include <memory>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace zyrsesstest {

// Takes the properties over; the intercepter and the operation are
// borrowed and must outlive the session.
inline std::unique_ptr<_zyr::proto::ZyrpSession> acceptOverLoopback(
    _zyr::transport::ZyrtLocalLoopbackChannel& loopback, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter, _zyr::proto::ZyrpSessionOperationHandler* operation) {
    std::unique_ptr<_zyr::proto::ZyrpServerSession> accepting(_zyr::proto::ZyrpServerSession::buildAsLocalLoopback(
        loopback.getServer(), _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(), properties,
        intercepter));
    std::unique_ptr<_zyr::proto::ZyrpSession> session(accepting->negotiate(operation));
    session->validateNegotiatedOperation(operation);
    return session;
}

}  // namespace zyrsesstest
