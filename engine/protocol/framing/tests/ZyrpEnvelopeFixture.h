#pragma once
// Messages and envelope round trips for the compression and encryption
// tests: a message with a payload of given bytes, and the wire bytes of a
// message written to a transport.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"

namespace zyrptest {

// A message whose payload is bytes as given, a text block unless another
// command type is given.
class BlobMessage : public _zyr::proto::msg::ZyrpMessage {
public:
    static constexpr uint8_t TYPE_ = _zyr::proto::msg::_struct::header::ZyrpStructMessageHeader::CMD_TYPE_TXTBLOCK_;

    explicit BlobMessage(Bytes payload, uint8_t type = TYPE_) : ZyrpMessage(header(true)), payload(std::move(payload)) {
        getHeader()->setCommandType(type);
        getHeader()->_fix2send();
        getHeader()->_fix_length2send(_length());
    }
    // Around a header that was read.
    explicit BlobMessage(_zyr::proto::msg::ZyrpMessageHeader* read) : ZyrpMessage(read) {}

    uint32_t _length() override { return getHeader()->_length() + static_cast<uint32_t>(payload.size()); }

    void s_send(ZyrpMessageIOFilter* io) {
        getHeader()->s_send(io);
        io->msg_payload_start(this);
        io->s_send(payload.data(), payload.size(), 0);
        io->msg_payload_end();
    }
    void s_recv(ZyrpMessageIOFilter* io) {
        io->msg_payload_start(this);
        payload.resize(getHeader()->getLength() - getHeader()->_length());
        _zyr::proto::msg::_struct::readFully(io, payload.data(), payload.size(), "BlobMessage", __LINE__);
        io->msg_payload_end();
    }

    Bytes payload;

private:
    static _zyr::proto::msg::ZyrpMessageHeader* header(bool sessionLayer) {
        return _zyr::proto::msg::ZyrpMessageHeader::createInstance(sessionLayer);
    }
};

// Reads a header and then a BlobMessage through io.
inline std::unique_ptr<BlobMessage> readBlob(ZyrpMessageIOFilter* io) {
    std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader> h(_zyr::proto::msg::ZyrpMessageHeader::createInstance(false));
    bool end = false;
    h->s_recv(io, &end);
    auto m = std::make_unique<BlobMessage>(h.release());
    m->s_recv(io);
    return m;
}

// Reads a header and then a BlobMessage through io into buffer, whose
// storage is kept across reads.
inline void readBlobInto(ZyrpMessageIOFilter* io, Bytes& buffer) {
    std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader> h(_zyr::proto::msg::ZyrpMessageHeader::createInstance(false));
    bool end = false;
    h->s_recv(io, &end);
    BlobMessage m(h.release());
    m.payload = std::move(buffer);
    m.s_recv(io);
    buffer = std::move(m.payload);
}

// The wire bytes of a BlobMessage with payload (a message writes itself
// only once, so this takes a new one).
inline Bytes wireOf(const Bytes& payload) {
    BlobMessage m(payload);
    return written([&](auto* io) { m.s_send(io); });
}

// The bytes of text that compress well.
inline Bytes compressible(size_t length) {
    Bytes b(length);
    for (size_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>("the quick brown fox "[i % 20] + (i / 4096) % 3);
    return b;
}

}  // namespace zyrptest

namespace zyrptest {

// An envelope read off its wire bytes.
template <class Envelope>
std::unique_ptr<Envelope> fromWire(const Bytes& bytes) {
    Reading r(bytes);
    std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader> h(_zyr::proto::msg::ZyrpMessageHeader::createInstance(false));
    bool end = false;
    h->s_recv(r.io(), &end);
    std::unique_ptr<Envelope> got(Envelope::createInstance(h.release(), nullptr));
    got->s_recv(r.io());
    return got;
}

// An envelope as the peer receives it: fixed, written to a transport and
// read back from its bytes; wire holds the bytes.
template <class Envelope>
std::unique_ptr<Envelope> overTheWire(Envelope* sent, Bytes* wire = nullptr) {
    sent->_fix2send();
    const Bytes bytes = written([&](auto* io) { sent->s_send(io); });
    if (wire != nullptr) *wire = bytes;
    return fromWire<Envelope>(bytes);
}

}  // namespace zyrptest
