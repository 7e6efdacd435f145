#include "engine/protocol/bodies/handshake/ZyrpStructSessionProperties.h"

#include "engine/protocol/bodies/ZyrpStructFields.h"
#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructSessionProperties";
}

ZyrpStructSessionProperties::Modifier& ZyrpStructSessionProperties::_building() {
    return _modifiers.building(CLAZZ, __LINE__);
}

void ZyrpStructSessionProperties::nextEnvironmentModifier() {
    _modifiers.next(CLAZZ, __LINE__);
}

uint32_t ZyrpStructSessionProperties::_length() const {
    uint32_t sum = FIXED_BYTES_;
    for (const auto& m : _modifiers.items()) sum += m->_length();
    return sum;
}

void ZyrpStructSessionProperties::_fix2send() {
    // The reader stops at the modifier flagged last: exactly the last one.
    const auto& items = _modifiers.items();
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->_fix2send();
        if (i + 1 < items.size()) {
            items[i]->clearFlags(Modifier::FLAGS_LAST_);
        } else {
            items[i]->setFlags(Modifier::FLAGS_LAST_);
        }
    }
    if (!_modifiers.empty()) _flags.set(FLAGS_ENVIRONMENT_MODIFIERS_);
}

void ZyrpStructSessionProperties::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    out.u16(_kelvCongMode).u8(0).u8(_flags.get()).u64(_bufferSize);
    _netio = FIXED_BYTES_;
    if (!_flags.has(FLAGS_ENVIRONMENT_MODIFIERS_)) return;
    for (const auto& m : _modifiers.items()) m->s_send(io);
}

size_t ZyrpStructSessionProperties::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader in(io, FIXED_BYTES_, limit, CLAZZ, __LINE__);
    _kelvCongMode = in.u16();
    in.skip(1);
    _flags.assign(in.u8());
    _bufferSize = in.u64();
    size_t read = FIXED_BYTES_;
    _netio = FIXED_BYTES_;
    if (!_flags.has(FLAGS_ENVIRONMENT_MODIFIERS_)) return read;
    for (bool last = false; !last;) {
        auto modifier = createOwned<Modifier>(CLAZZ, __LINE__);
        read += modifier->s_recv(io, limit - read);
        last = modifier->hasFlags(Modifier::FLAGS_LAST_);
        _modifiers.append(std::move(modifier));
    }
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
