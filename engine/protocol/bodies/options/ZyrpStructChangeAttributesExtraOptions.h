#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// What a change-attributes operation changes: modes to set, add and remove
// as numbers, one chmod-style mode modifier, the owner and the group by id
// or by name. 28 fixed bytes (both flag bytes, a reserved word, the name
// lengths and five numbers, which always travel), then the names and, with
// mode flag 0x10, the modifier (flags, mask, modifier, eight operation
// bytes as stored). No padding: the code-23 body around it pads.
class ZyrpStructChangeAttributesExtraOptions {
public:
    static constexpr uint8_t MODE_SUBST_ = 0x80;
    static constexpr uint8_t MODE_PLUS_ = 0x40;
    static constexpr uint8_t MODE_MINUS_ = 0x20;
    static constexpr uint8_t MODE_MODIFIER_ = 0x10;
    static constexpr uint8_t MODE_MODIFIER_SET_ = 0x01;
    static constexpr uint8_t OWNER_UID_NUMBER_ = 0x80;
    static constexpr uint8_t OWNER_UID_STRING_ = 0x40;
    static constexpr uint8_t OWNER_GID_NUMBER_ = 0x20;
    static constexpr uint8_t OWNER_GID_STRING_ = 0x10;
    static constexpr size_t FIXED_BYTES_ = 28;
    static constexpr size_t MODIFIER_BYTES_ = 18;

    virtual ~ZyrpStructChangeAttributesExtraOptions() = default;

    bool hasModeFlags(uint8_t f) const { return _modeFlags.has(f); }
    void setModeFlags(uint8_t f) { _modeFlags.set(f); }
    void clearModeFlags(uint8_t f) { _modeFlags.clear(f); }
    bool hasOwnerFlags(uint8_t f) const { return _ownerFlags.has(f); }
    void setOwnerFlags(uint8_t f) { _ownerFlags.set(f); }
    void clearOwnerFlags(uint8_t f) { _ownerFlags.clear(f); }

    // A length above zero without bytes is ZyrpStructException; length 0
    // clears the name and its flag.
    void setUidString(uint16_t length, const void* bytes) { _setName(_uid, OWNER_UID_STRING_, length, bytes); }
    uint16_t getUidStringLength() const { return _uid.length(); }
    const uint8_t* getUidStringPtr() const { return _uid.ptr(); }
    void setGidString(uint16_t length, const void* bytes) { _setName(_gid, OWNER_GID_STRING_, length, bytes); }
    uint16_t getGidStringLength() const { return _gid.length(); }
    const uint8_t* getGidStringPtr() const { return _gid.ptr(); }

    void setModesNumberSubst(uint32_t m) { _setNumber(_modesSubst, m, _modeFlags, MODE_SUBST_); }
    uint32_t getModesNumberSubst() const { return _modesSubst; }
    void setModesNumberPlus(uint32_t m) { _setNumber(_modesPlus, m, _modeFlags, MODE_PLUS_); }
    uint32_t getModesNumberPlus() const { return _modesPlus; }
    void setModesNumberMinus(uint32_t m) { _setNumber(_modesMinus, m, _modeFlags, MODE_MINUS_); }
    uint32_t getModesNumberMinus() const { return _modesMinus; }
    void setUidNumber(uint32_t id) { _setNumber(_uidNumber, id, _ownerFlags, OWNER_UID_NUMBER_); }
    uint32_t getUidNumber() const { return _uidNumber; }
    void setGidNumber(uint32_t id) { _setNumber(_gidNumber, id, _ownerFlags, OWNER_GID_NUMBER_); }
    uint32_t getGidNumber() const { return _gidNumber; }

    // Copies the eight operation bytes; sets mode flags 0x10 and 0x01.
    void setModeModifier(uint16_t flags, uint32_t mask, uint32_t modifier, const uint8_t* operations);
    uint16_t getModeModifierFlags() const { return _modifierFlags; }
    uint32_t getModeModifierMask() const { return _modifierMask; }
    uint32_t getModeModifierModifier() const { return _modifierModifier; }
    // Copies the eight operation bytes into out.
    void getModeModifierOperations(uint8_t* out) const;

    void _set_uid_str(uint16_t length, const uint8_t* bytes) { _uid.view(length, bytes); }
    void _set_gid_str(uint16_t length, const uint8_t* bytes) { _gid.view(length, bytes); }
    void _set_mode_flags(uint8_t f) { _modeFlags.assign(f); }
    void _set_owner_flags(uint8_t f) { _ownerFlags.assign(f); }
    void _set_modes_num_subst(uint32_t m) { _modesSubst = m; }
    void _set_modes_num_plus(uint32_t m) { _modesPlus = m; }
    void _set_modes_num_minus(uint32_t m) { _modesMinus = m; }
    void _set_uid_num(uint32_t id) { _uidNumber = id; }
    void _set_gid_num(uint32_t id) { _gidNumber = id; }

    uint32_t _length() const;
    uint32_t _mean_length() const { return _length(); }
    void _fix2send() {}
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // Reads no more than limit bytes (the body's room for it): a record
    // that claims more is ZyrpStructException before anything is read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t limit);

private:
    void _setName(ZyrpStructBytes& name, uint8_t flag, uint16_t length, const void* bytes);
    static void _setNumber(uint32_t& field, uint32_t v, ZyrpStructFlags<uint8_t>& flags, uint8_t flag) {
        field = v;
        flags.set(flag);
    }
    void _trace(bool received) const;

    ZyrpStructFlags<uint8_t> _modeFlags;
    ZyrpStructFlags<uint8_t> _ownerFlags;
    uint32_t _modesSubst = 0;
    uint32_t _modesPlus = 0;
    uint32_t _modesMinus = 0;
    uint32_t _uidNumber = 0;
    uint32_t _gidNumber = 0;
    ZyrpStructBytes _uid;
    ZyrpStructBytes _gid;
    uint16_t _modifierFlags = 0;
    uint32_t _modifierMask = 0;
    uint32_t _modifierModifier = 0;
    uint8_t _modifierOperations[8] = {};
    std::vector<uint8_t> _block;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
