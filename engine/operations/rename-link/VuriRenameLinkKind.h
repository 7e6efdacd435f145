#pragma once

#include <cstdint>

namespace _zyr::driver::renamelink {

// Rename (and move) and link are one design: the few places where they
// differ ask which of the two they serve.
enum class VuriRenameLinkKind : uint8_t { RENAME, LINK };

// The reasons of the two operations' files and openings.
struct VuriRenameLinkReasons {
    static constexpr uint16_t NOT_PERMITTED_ = 0x2C03;
    static constexpr uint16_t FILE_ENTRY_NOT_FOUND_ = 0x9005;
    static constexpr uint16_t FILE_REQQ_FULL_ = 0x9FFF;
    static constexpr uint16_t FILE_NOT_FOUND_ = 0xA001;
    static constexpr uint16_t FILE_ALREADY_EXISTS_ = 0xA002;
    static constexpr uint16_t FILE_ACCESS_DENIED_ = 0xA003;
    static constexpr uint16_t CREATE_LINK_ERROR_ = 0xA007;
    static constexpr uint16_t IS_DIR_ = 0xA009;
    static constexpr uint16_t NOT_DIR_ = 0xA00A;
    static constexpr uint16_t RENAME_ERROR_ = 0xA00B;
    static constexpr uint16_t DELETE_ERROR_ = 0xA00C;
    static constexpr uint16_t SAME_FILE_ = 0xA00D;
    static constexpr uint16_t FILE_OUT_OF_DOC_ROOT_ = 0xAFFE;
    static constexpr uint16_t NET_UNAVAIL_ = 0xBFFC;
    static constexpr uint16_t SETUP_FAILURE_ = 0xBFFB;
    static constexpr uint16_t INTERNAL_ERROR_ = 0xFFFE;

    static bool isFailure(uint16_t reason) { return (reason & 0x8000) != 0; }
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
