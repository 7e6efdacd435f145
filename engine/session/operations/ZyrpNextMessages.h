#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/transport/ZyrtReceived.h"

namespace _zyr::proto {

// What one pull of the outgoing side brought (the session hub's or a
// sending stage's nextMessage): at most one message of each kind the caller
// asked for, each held (one reference) in a ZyrtReceived until the caller
// takes it, and released with the value when no one does, also when the
// caller throws before it took them. forEach visits them in the hub's order
// (REQUEST, RESPONSE, FILE REQUEST, DATA CHUNK, FILE RESPONSE, FILE SYNC
// REQUEST, FILE SYNC RESPONSE, TEXT BLOCK, SIGNAL, NOP, then COMPRESSED and
// SECURE), in which the bonding filter numbers them.
class ZyrpNextMessages {
public:
    // What the hub counts as produced: each kind but SIGNAL and the FILE SYNC
    // kinds. The bonding filter adds a NOP of its own when the count is 0,
    // and wakes the next waiting channel when it is not.
    uint16_t count = 0;
    // Receiving must stop blocking at message boundaries.
    bool finalizing = false;

    // Takes over the caller's reference to message (null: nothing).
    template <class M>
    void put(M* message) {
        if (message != nullptr) _held[indexOf<M>()] = transport::ZyrtReceived::of(kindOf<M>(), Held<M>(message));
    }
    // The message of class M, handed over to the caller; empty when none
    // came.
    template <class M>
    Held<M> take() {
        return _held[indexOf<M>()].template take<M>();
    }
    template <class M>
    bool has() const {
        return _held[indexOf<M>()].template is<M>();
    }
    bool empty() const {
        for (const transport::ZyrtReceived& r : _held) {
            if (r) return false;
        }
        return true;
    }
    // The most messages one pull brings: one of each kind.
    static constexpr size_t most() { return KINDS_; }
    // Calls f with each ZyrtReceived that holds a message, in the order above.
    template <class F>
    void forEach(F&& f) {
        for (transport::ZyrtReceived& r : _held) {
            if (r) f(r);
        }
    }

private:
    using K = transport::ZyrtMessageKind;
    static constexpr K ORDER_[] = {K::REQUEST,
                                   K::RESPONSE,
                                   K::FILE_REQUEST,
                                   K::DATA_CHUNK,
                                   K::FILE_RESPONSE,
                                   K::FILE_SYNC_REQUEST,
                                   K::FILE_SYNC_RESPONSE,
                                   K::TEXT_BLOCK,
                                   K::SIGNAL,
                                   K::NOP,
                                   K::COMPRESSED,
                                   K::SECURE};
    static constexpr size_t KINDS_ = sizeof(ORDER_) / sizeof(ORDER_[0]);

    template <class M>
    static constexpr transport::ZyrtMessageKind kindOf() {
        static_assert(transport::kindOf<M> != transport::ZyrtMessageKind::NONE, "not a message kind");
        return transport::kindOf<M>;
    }
    template <class M>
    static constexpr size_t indexOf() {
        size_t i = 0;
        while (ORDER_[i] != kindOf<M>()) ++i;
        return i;
    }

    std::array<transport::ZyrtReceived, KINDS_> _held;
};

// The kinds a pull asks for: a channel that carries headers takes every
// plain kind but DATA CHUNK, one that carries content DATA CHUNK.
constexpr transport::ZyrtMessageKinds carriedKinds(bool header, bool content) {
    using K = transport::ZyrtMessageKind;
    const transport::ZyrtMessageKinds headers = K::REQUEST | K::RESPONSE | K::FILE_REQUEST | K::FILE_RESPONSE |
                                                K::FILE_SYNC_REQUEST | K::FILE_SYNC_RESPONSE | K::TEXT_BLOCK |
                                                K::SIGNAL | K::NOP;
    return (header ? headers : K::NONE) | (content ? K::DATA_CHUNK : K::NONE);
}

}  // namespace _zyr::proto
