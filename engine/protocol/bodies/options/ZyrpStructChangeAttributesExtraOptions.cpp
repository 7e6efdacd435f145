#include "engine/protocol/bodies/options/ZyrpStructChangeAttributesExtraOptions.h"

#include <cstring>

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructChangeAttributesExtraOptions";
}

void ZyrpStructChangeAttributesExtraOptions::_setName(ZyrpStructBytes& name, uint8_t flag, uint16_t length,
                                                      const void* bytes) {
    name.set(length, bytes, CLAZZ, __LINE__);
    if (length != 0) {
        _ownerFlags.set(flag);
    } else {
        _ownerFlags.clear(flag);
    }
}

void ZyrpStructChangeAttributesExtraOptions::setModeModifier(uint16_t flags, uint32_t mask, uint32_t modifier,
                                                             const uint8_t* operations) {
    _modifierFlags = flags;
    _modifierMask = mask;
    _modifierModifier = modifier;
    if (operations != nullptr) std::memcpy(_modifierOperations, operations, sizeof _modifierOperations);
    _modeFlags.set(MODE_MODIFIER_ | MODE_MODIFIER_SET_);
}

void ZyrpStructChangeAttributesExtraOptions::getModeModifierOperations(uint8_t* out) const {
    std::memcpy(out, _modifierOperations, sizeof _modifierOperations);
}

uint32_t ZyrpStructChangeAttributesExtraOptions::_length() const {
    return static_cast<uint32_t>(FIXED_BYTES_ + _uid.length() + _gid.length() +
                                 (_modeFlags.has(MODE_MODIFIER_) ? MODIFIER_BYTES_ : 0));
}

void ZyrpStructChangeAttributesExtraOptions::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    out.u8(_modeFlags.get()).u8(_ownerFlags.get()).u16(0).u16(_uid.length()).u16(_gid.length());
    out.u32(_modesSubst).u32(_modesPlus).u32(_modesMinus).u32(_uidNumber).u32(_gidNumber);
    out.bytes(_uid.ptr(), _uid.length()).bytes(_gid.ptr(), _gid.length());
    if (_modeFlags.has(MODE_MODIFIER_)) {
        out.u16(_modifierFlags).u32(_modifierMask).u32(_modifierModifier);
        out.bytes(_modifierOperations, sizeof _modifierOperations);
    }
    _netio = static_cast<uint16_t>(out.count());
    _trace(false);
}

size_t ZyrpStructChangeAttributesExtraOptions::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader fixed(io, FIXED_BYTES_, limit, CLAZZ, __LINE__);
    _modeFlags.assign(fixed.u8());
    _ownerFlags.assign(fixed.u8());
    fixed.skip(2);
    const uint16_t uidLength = fixed.u16();
    const uint16_t gidLength = fixed.u16();
    _modesSubst = fixed.u32();
    _modesPlus = fixed.u32();
    _modesMinus = fixed.u32();
    _uidNumber = fixed.u32();
    _gidNumber = fixed.u32();
    const size_t modifier = _modeFlags.has(MODE_MODIFIER_) ? MODIFIER_BYTES_ : 0;
    ZyrpStructFieldReader rest(io, size_t{uidLength} + gidLength + modifier, limit - FIXED_BYTES_, CLAZZ, __LINE__);
    _uid.view(uidLength, rest.bytes(uidLength));
    _gid.view(gidLength, rest.bytes(gidLength));
    if (modifier != 0) {
        _modifierFlags = rest.u16();
        _modifierMask = rest.u32();
        _modifierModifier = rest.u32();
        std::memcpy(_modifierOperations, rest.bytes(sizeof _modifierOperations), sizeof _modifierOperations);
    }
    _netio = static_cast<uint16_t>(FIXED_BYTES_ + rest.size());
    _block = rest.release();
    _trace(true);
    return _netio;
}

void ZyrpStructChangeAttributesExtraOptions::_trace(bool received) const {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__,
                   received ? "[%02x][%02x][%04x][%04x][%08x][%08x][%08x][%08x][%08x][%04x][%08x][%08x][%02x%02x]..."
                            : "[%02x][%02x][%04x][%04x][%08x][%08x][%08x][%08x][%08x][%04x][%08x][%08x][%02x%02x]",
                   _modeFlags.get(), _ownerFlags.get(), _uid.length(), _gid.length(), _modesSubst, _modesPlus,
                   _modesMinus, _uidNumber, _gidNumber, _modifierFlags, _modifierMask, _modifierModifier,
                   _modifierOperations[0], _modifierOperations[1]);
}

}  // namespace _zyr::proto::msg::_struct::body
