#pragma once

#include <cstdint>
#include <utility>

#include "engine/runtime/ZyrpHeldMessage.h"

// The message classes live in the protocol layer above; here they are only
// named. What needs them whole (taking a message as its class, releasing
// one) is a template, made where the caller has them.
namespace _zyr::proto::msg {
class ZyrpMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpFileSyncRequestMessage;
class ZyrpFileSyncResponseMessage;
class ZyrpDataChunkMessage;
class ZyrpTextBlockMessage;
class ZyrpSignalMessage;
class ZyrpNopMessage;
class ZyrpCompressedMessage;
class ZyrpSecureMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::transport {

// The kinds of message a session receives after the handshake, one bit
// each, so that a receiver can name the set it expects.
enum class ZyrtMessageKind : uint16_t {
    NONE = 0,
    REQUEST = 1u << 0,
    RESPONSE = 1u << 1,
    FILE_REQUEST = 1u << 2,
    FILE_RESPONSE = 1u << 3,
    FILE_SYNC_REQUEST = 1u << 4,
    FILE_SYNC_RESPONSE = 1u << 5,
    DATA_CHUNK = 1u << 6,
    TEXT_BLOCK = 1u << 7,
    SIGNAL = 1u << 8,
    NOP = 1u << 9,
    COMPRESSED = 1u << 10,
    SECURE = 1u << 11,
};

// A set of kinds: ZyrtMessageKind::RESPONSE | ZyrtMessageKind::SECURE.
class ZyrtMessageKinds {
public:
    constexpr ZyrtMessageKinds(ZyrtMessageKind kind) : _bits(static_cast<uint16_t>(kind)) {}  // NOLINT
    static constexpr ZyrtMessageKinds all() { return ZyrtMessageKinds(uint16_t{0x0FFF}); }

    constexpr bool contains(ZyrtMessageKind kind) const {
        return kind != ZyrtMessageKind::NONE && (_bits & static_cast<uint16_t>(kind)) != 0;
    }
    friend constexpr ZyrtMessageKinds operator|(ZyrtMessageKinds a, ZyrtMessageKinds b) {
        return ZyrtMessageKinds(static_cast<uint16_t>(a._bits | b._bits));
    }

private:
    constexpr explicit ZyrtMessageKinds(uint16_t bits) : _bits(bits) {}
    uint16_t _bits;
};
constexpr ZyrtMessageKinds operator|(ZyrtMessageKind a, ZyrtMessageKind b) {
    return ZyrtMessageKinds(a) | ZyrtMessageKinds(b);
}

// The kind of each message class (NONE for any other class).
template <class M>
inline constexpr ZyrtMessageKind kindOf = ZyrtMessageKind::NONE;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpRequestMessage> = ZyrtMessageKind::REQUEST;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpResponseMessage> = ZyrtMessageKind::RESPONSE;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpFileRequestMessage> = ZyrtMessageKind::FILE_REQUEST;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpFileResponseMessage> = ZyrtMessageKind::FILE_RESPONSE;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpFileSyncRequestMessage> = ZyrtMessageKind::FILE_SYNC_REQUEST;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpFileSyncResponseMessage> = ZyrtMessageKind::FILE_SYNC_RESPONSE;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpDataChunkMessage> = ZyrtMessageKind::DATA_CHUNK;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpTextBlockMessage> = ZyrtMessageKind::TEXT_BLOCK;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpSignalMessage> = ZyrtMessageKind::SIGNAL;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpNopMessage> = ZyrtMessageKind::NOP;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpCompressedMessage> = ZyrtMessageKind::COMPRESSED;
template <>
inline constexpr ZyrtMessageKind kindOf<proto::msg::ZyrpSecureMessage> = ZyrtMessageKind::SECURE;

// What one receive brought: one message of one kind, which the value holds
// (one reference) until the caller takes it, or nothing, and then whether
// the peer ended the stream before a new message began. A message that no
// one takes is released with the value.
struct ZyrtReceived {
    ZyrtMessageKind kind = ZyrtMessageKind::NONE;
    proto::Held<proto::msg::ZyrpMessage> message;
    bool ended = false;

    // The value's type is a parameter here so that the value is made, and
    // its holder's release compiled, only where the caller has the message
    // classes whole.
    template <class M, class Self = ZyrtReceived>
    static Self of(ZyrtMessageKind kind, proto::Held<M> message) {
        Self r;
        r.kind = kind;
        r.message.reset(message.release());
        return r;
    }

    explicit operator bool() const { return message != nullptr; }
    template <class M>
    bool is() const {
        static_assert(kindOf<M> != ZyrtMessageKind::NONE, "not a message kind");
        return message != nullptr && kind == kindOf<M>;
    }
    // The message as its class, handed over to the caller; empty when the
    // value holds no message of that kind (it then keeps what it holds).
    template <class M>
    proto::Held<M> take() {
        if (!is<M>()) return proto::Held<M>();
        kind = ZyrtMessageKind::NONE;
        return proto::Held<M>(static_cast<M*>(message.release()));
    }
};

}  // namespace _zyr::transport
