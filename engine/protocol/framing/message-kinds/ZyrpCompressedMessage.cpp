#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpCompressedMessage";
}

ZyrpCompressedMessage* ZyrpCompressedMessage::createInstance(ZyrpMessageHeader* header, ZyrpMessage* source) {
    auto* m = new (std::nothrow) ZyrpCompressedMessage(header, source);
    if (m == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return m;
}

void ZyrpCompressedMessage::setCompressedBuffer(size_t length, ZyrpPooledBytes buffer) {
    _set_compressed(length, buffer.get());
    _keepBuffer(std::move(buffer));
}

void ZyrpCompressedMessage::_set_compressed(size_t length, void* data) {
    _data = static_cast<const uint8_t*>(data);
    _dataBytes = length;
    _reset_length_cache();
}

void ZyrpCompressedMessage::s_send(filter::ZyrpMessageIOFilter* io) {
    const Piece data{_data, _dataBytes};
    _send(io, 0, &data, 1);
}

void ZyrpCompressedMessage::s_recv(filter::ZyrpMessageIOFilter* io) {
    const Received r = _recv(io, CLAZZ);
    if (r.data != nullptr) _set_compressed(r.length, r.data);
}

}  // namespace _zyr::proto::msg
