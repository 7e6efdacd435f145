#pragma once
// The test server's endpoint of one accepted connection: it owns the
// connection's server session and, once negotiated, its session, and makes
// the session findable for its secondary channels. The endpoint watches the
// negotiation: as soon as a RESPONSE that gave the session an identifier has
// gone out it registers itself, so every secondary channel the client opens
// afterwards finds the session; it unregisters before the session is
// deleted. Every step of the handshake also reaches the operation's own
// intercepter, when it has one (see ForwardingIntercepter).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>

#include "engine/session/operations/ZyrpSessionEndPoint.h"
#include "testsupport/server/ForwardingIntercepter.h"

namespace _zyr::proto {
class ZyrpServerSession;
class ZyrpSession;
class ZyrpSessionChannelHandler;
class ZyrpSessionHandler;
class ZyrpSessionOperationHandler;
}  // namespace _zyr::proto

namespace zyrtest {

class SessionEndPoint : public ForwardingIntercepter, public _zyr::proto::ZyrpSessionEndPoint {
public:
    SessionEndPoint();
    ~SessionEndPoint() override;
    SessionEndPoint(const SessionEndPoint&) = delete;
    SessionEndPoint& operator=(const SessionEndPoint&) = delete;

    // The channel handler of the server sessions: the default one, except
    // that it lets a connection whose proof holds be bound to the session
    // as a secondary channel. Owned by the caller.
    static _zyr::proto::ZyrpSessionChannelHandler* createChannelHandler();

    // Negotiates over accepting (built with this endpoint as its intercepter;
    // owned from here on) and, when the session has secondary channels,
    // waits for every one of them to be bound, for at most the transport
    // time-out; a session whose channels do not all come is aborted and
    // joined and the wait's ZyrpException (0xBFFB) passes on. A connection
    // that became a secondary channel of another session ends in
    // ZyrpSecondaryChannelBoundException.
    _zyr::proto::ZyrpSession& negotiate(_zyr::proto::ZyrpServerSession* accepting,
                                        _zyr::proto::ZyrpSessionOperationHandler* operation);

    // Hands the negotiated session over to an operation that ends and
    // deletes it; from here on no further channel finds it.
    _zyr::proto::ZyrpSession* releaseSession();

    // The channels of the session established, the primary one included.
    uint16_t channelsEstablished() const;

    void setSessionHandler(_zyr::proto::ZyrpSessionHandler* handler) override;
    void onCompleted(Properties& properties, int step, Message* message, bool flag) override;

    const _zyr::proto::ZyrpSessionIdentifier* getSessionIdentifier() const override;
    bool servReg_tryLockEx() override { return _registration.try_lock(); }
    void servReg_unlockEx() override { _registration.unlock(); }
    bool servReg_tryLockShared() override { return _registration.try_lock_shared(); }
    void servReg_unlockShared() override { _registration.unlock_shared(); }
    void bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint* endPoint, uint16_t index,
                                          void* encrypted, size_t encryptedLength, void* mac,
                                          size_t macLength) override;
    void setupBoundTransportOnSecondaryChannels(uint16_t index) override;

private:
    void _unregister();

    _zyr::proto::ZyrpSessionHandler* _handler = nullptr;
    std::unique_ptr<_zyr::proto::ZyrpServerSession> _accepting;
    std::unique_ptr<_zyr::proto::ZyrpSession> _session;
    std::shared_mutex _registration;
    bool _registered = false;
    uint16_t _channelsAtRelease = 0;
};

}  // namespace zyrtest
