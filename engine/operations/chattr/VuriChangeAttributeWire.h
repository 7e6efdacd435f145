#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::chattr {

// The reasons of the change-attributes operation's files and openings:
// the shared table's, and one of its own.
struct VuriChangeAttributeReasons : _zyr::proto::msg::ZyrpReasonCodes {
    // The attribute change failed on a file that exists.
    static constexpr uint16_t FILE_ERROR_ = 0xA00F;
};

// The operation's type, its option word, the list and element flags, the
// flags of its options record and the module numbers of both sides.
struct VuriChangeAttributeWire {
    static constexpr uint8_t TYPE_ = 0x0a;
    static constexpr uint32_t OPTION_NO_DEREFERENCE_ = 0x00000001;
    static constexpr uint32_t OPTION_IGNORE_LINK_ = 0x00000002;
    static constexpr uint32_t OPTION_RECURSIVE_ = 0x00000004;
    static constexpr uint32_t OPTION_FOLLOW_CMD_LINK_DIR_ = 0x00000008;
    static constexpr uint32_t OPTION_FOLLOW_ALL_ = 0x00000010;
    static constexpr uint32_t OPTION_NO_FOLLOW_ = 0x00000020;
    static constexpr uint8_t LIST_COMPLETE_ = 0x80;
    static constexpr uint8_t REQUEST_NOTIFY_ = 1;
    static constexpr uint8_t FLAG_MODIFIED_ = 0x01;
    // The options record: which values it carries.
    static constexpr uint8_t MODE_SUBSTITUTE_ = 0x80;
    static constexpr uint8_t MODE_PLUS_ = 0x40;
    static constexpr uint8_t MODE_MINUS_ = 0x20;
    static constexpr uint8_t MODE_MODIFIER_ = 0x10;
    static constexpr uint8_t OWNER_UID_NUMBER_ = 0x80;
    static constexpr uint8_t OWNER_UID_STRING_ = 0x40;
    static constexpr uint8_t OWNER_GID_NUMBER_ = 0x20;
    static constexpr uint8_t OWNER_GID_STRING_ = 0x10;
    // Owning side: finder 1, modifier 2, requester 3; requesting side:
    // file responder 1, target supplier 2.
    static constexpr uint8_t MODULE_FINDER_ = 1;
    static constexpr uint8_t MODULE_MODIFIER_ = 2;
    static constexpr uint8_t MODULE_REQUESTER_ = 3;
    static constexpr uint8_t MODULE_RESPONDER_ = 1;
    static constexpr uint8_t MODULE_SUPPLIER_ = 2;
};

}  // namespace _zyr::driver::chattr
