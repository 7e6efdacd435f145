#pragma once
// The test client's secondary channels: how many connections it asks for,
// how many it got, and a proof of its channels that the server must refuse.
#include <cstdint>

#include "engine/session/tests/ZyrpQuietIntercepter.h"

namespace _zyr::proto {
class ZyrpSession;
}  // namespace _zyr::proto

namespace zyrtest {

// Asks for at most connections connections, the primary one included, for
// a session that starts only once all of them have started. One connection
// or less is asked for as a single connection: the HELLO says so, and a
// server then offers no secondary channels.
class ChannelRequest : public zyrsesstest::QuietIntercepter {
public:
    explicit ChannelRequest(uint32_t connections) : _connections(connections) {}

    void applyTo(Properties& properties) const;
    void onNextMessage(Properties& properties, int step, Message* message, bool flag) override;

private:
    const uint32_t _connections;
};

// From here on the session's secondary channels prove themselves with a key
// that is not the session's.
void spoilSecondaryChannelProofs(_zyr::proto::ZyrpSession& session);

// The channels of the session established, the primary one included.
uint16_t channelsEstablished(const _zyr::proto::ZyrpSession& session);

}  // namespace zyrtest
