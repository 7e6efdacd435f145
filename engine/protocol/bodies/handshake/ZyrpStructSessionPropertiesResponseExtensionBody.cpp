#include "engine/protocol/bodies/handshake/ZyrpStructSessionPropertiesResponseExtensionBody.h"

#include <string>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructUtility.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrStructSessionPropertiesResponseExtensionBody";
}

void ZyrpStructSessionPropertiesResponseExtensionBody::setIdEncoded(uint16_t length, const void* bytes) {
    const uint8_t shift = ZyrpStructUtility::getShiftForSessionDataLength(length);
    _id.set(length, bytes, CLAZZ, __LINE__);
    _shift = shift;
    _flags.set(FLAGS_SECONDARY_CHANNELS_);
}

void ZyrpStructSessionPropertiesResponseExtensionBody::addSecondaryChannelOption(uint16_t port, bool tcp, bool kelv,
                                                                                 uint16_t kelvPort, bool wss, bool ws,
                                                                                 uint16_t hostnameLength,
                                                                                 const void* hostname) {
    auto option = createOwned<Option>(CLAZZ, __LINE__);
    option->setPortNumber(port);
    if (tcp) option->setFlags(Option::FLAGS_TCP_);
    if (kelv) {
        option->setFlags(Option::FLAGS_KELV_);
        option->setKelvPortNumber(kelvPort);
    }
    if (wss) option->setFlags(Option::FLAGS_WSS_);
    if (ws) option->setFlags(Option::FLAGS_WS_);
    if (hostnameLength != 0 && hostname != nullptr) option->setHostname(hostnameLength, hostname);
    // Counted as if the id and the flag were already there.
    const uint32_t mean = _unpadded() + (hasFlags(FLAGS_SECONDARY_CHANNELS_) ? 0 : 1u + getIdEncodedLength());
    if (mean + option->_length() > MAX_MEAN_LEN_) {
        throw ZyrpStructException(CLAZZ, __LINE__,
                                  std::string("The length of secondary channel options is over the limit each "
                                              "container."));
    }
    _options.push_back(std::move(option));
    _flags.set(FLAGS_SECONDARY_CHANNELS_);
}

const ZyrpStructSecondaryChannelOption& ZyrpStructSessionPropertiesResponseExtensionBody::_option(
    uint16_t index) const {
    if (index >= _options.size()) throw ZyrpStructException(CLAZZ, __LINE__);
    return *_options[index];
}

uint32_t ZyrpStructSessionPropertiesResponseExtensionBody::_unpadded() const {
    if (!hasFlags(FLAGS_SECONDARY_CHANNELS_)) return FIXED_LEN_;
    uint32_t n = FIXED_LEN_ + 1u + getIdEncodedLength();
    for (const auto& o : _options) n += o->_length();
    return n;
}

uint16_t ZyrpStructSessionPropertiesResponseExtensionBody::_mean_length() const {
    const uint32_t n = _unpadded();
    return static_cast<uint16_t>(n > MAX_MEAN_LEN_ ? 0 : n);
}

void ZyrpStructSessionPropertiesResponseExtensionBody::_checkSendable() const {
    if (hasFlags(FLAGS_SECONDARY_CHANNELS_) && (_id.ptr() == nullptr || _options.empty())) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
}

void ZyrpStructSessionPropertiesResponseExtensionBody::_fix2send() {
    _checkSendable();
    for (size_t i = 0; i < _options.size(); ++i) {
        if (i + 1 < _options.size()) {
            _options[i]->setFlags(Option::FLAGS_NEXT_);
        } else {
            _options[i]->clearFlags(Option::FLAGS_NEXT_);
        }
        _options[i]->_fix2send();
    }
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructSessionPropertiesResponseExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    _checkSendable();
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u16(_kelvCongMode).u8(0).u8(_flags.get()).u64(_bufferSize);
    if (hasFlags(FLAGS_SECONDARY_CHANNELS_)) {
        out.u8(_shift).bytes(_id.ptr(), _id.length());
        for (const auto& o : _options) o->write(out);
    }
    _s_send_tail(io, out);
}

size_t ZyrpStructSessionPropertiesResponseExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _kelvCongMode = in.u16();
    in.skip(1);
    _flags.assign(in.u8());
    _bufferSize = in.u64();
    if (hasFlags(FLAGS_SECONDARY_CHANNELS_)) {
        const uint8_t shift = static_cast<uint8_t>(in.u8() & 0x1F);
        // Refuses a shift beyond 1,024 bytes before it is used.
        const size_t idLength = shift > 7 ? 0 : size_t{8} << shift;
        ZyrpStructUtility::getShiftForSessionDataLength(static_cast<uint16_t>(idLength));
        _shift = shift;
        _id.view(static_cast<uint16_t>(idLength), in.bytes(idLength));
        for (bool more = true; more;) {
            auto option = createOwned<Option>(CLAZZ, __LINE__);
            option->read(in);
            more = option->hasFlags(Option::FLAGS_NEXT_);
            _options.push_back(std::move(option));
        }
    }
    _check_padding(in, false, CLAZZ, __LINE__);
    _block = in.release();
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
