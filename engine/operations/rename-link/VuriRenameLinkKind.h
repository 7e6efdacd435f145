#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::renamelink {

// Rename (and move) and link are one design: the few places where they
// differ ask which of the two they serve.
enum class VuriRenameLinkKind : uint8_t { RENAME, LINK };

// The reasons of the two operations' files and openings: the shared
// table's, and one of their own.
struct VuriRenameLinkReasons : _zyr::proto::msg::ZyrpReasonCodes {
    static constexpr uint16_t RENAME_ERROR_ = 0xA00B;
};

// The operation option word both sides share; a test is true only when all
// the given bits are set.
struct VuriRenameLinkOptionBits {
    static constexpr uint32_t FORCE_ = 0x001;
    static constexpr uint32_t INTERACTIVE_ = 0x002;
    // Rename: no overwrite; link: no dereference.
    static constexpr uint32_t NO_OVERWRITE_ = 0x004;
    static constexpr uint32_t NO_DEREFERENCE_ = 0x004;
    static constexpr uint32_t SYMBOLIC_ = 0x008;
    static constexpr uint32_t LOGICAL_ = 0x010;
    static constexpr uint32_t PHYSICAL_ = 0x020;
    static constexpr uint32_t EXPAND_RELATIVE_ = 0x100;
    // The bits each operation owns in the word.
    static constexpr uint32_t RENAME_MASK_ = FORCE_ | INTERACTIVE_ | NO_OVERWRITE_;
    static constexpr uint32_t LINK_MASK_ =
        FORCE_ | INTERACTIVE_ | NO_DEREFERENCE_ | SYMBOLIC_ | LOGICAL_ | PHYSICAL_ | EXPAND_RELATIVE_;
};

// Operation types on the wire and the module numbers of both sides.
struct VuriRenameLinkWire {
    static constexpr uint8_t TYPE_RENAME_ = 0x05;
    static constexpr uint8_t TYPE_LINK_ = 0x0B;
    static constexpr uint8_t REQUEST_CONFIRM_ = 1;
    static constexpr uint8_t REQUEST_NOTIFY_ = 2;
    // File request flags.
    static constexpr uint8_t FLAG_INTERACTIVE_ = 0x01;
    static constexpr uint8_t FLAG_DONE_ = 0x02;
    static constexpr uint8_t FLAG_AS_DIRECTORY_ = 0x10;
    static constexpr uint8_t FLAG_NOT_AS_DIRECTORY_ = 0x20;
    static constexpr uint8_t FLAG_DESTINATION_AS_DIRECTORY_ = 0x40;
    static constexpr uint8_t FLAG_EXTENSION_TARGET_EXISTS_ = 0x01;
    // Owning side: finder 1, requester 2, performer 3; requesting side:
    // monitor 1, responder 2, source supplier 3.
    static constexpr uint8_t MODULE_1_ = 1;
    static constexpr uint8_t MODULE_2_ = 2;
    static constexpr uint8_t MODULE_3_ = 3;

    static uint8_t typeOf(VuriRenameLinkKind kind) {
        return kind == VuriRenameLinkKind::RENAME ? TYPE_RENAME_ : TYPE_LINK_;
    }
};

}  // namespace _zyr::driver::renamelink
