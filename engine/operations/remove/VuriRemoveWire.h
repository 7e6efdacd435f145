#pragma once

#include <cstdint>

namespace _zyr::driver::remove {

// The remove's switches in the operation option word.
struct VuriRemoveOptionBits {
    static constexpr uint32_t FORCE_ = 0x01;
    static constexpr uint32_t RECURSIVE_ = 0x02;
    static constexpr uint32_t DELETE_EMPTY_DIRECTORY_ = 0x04;
    static constexpr uint32_t PRINT_RESULTS_ = 0x08;
    static constexpr uint32_t PROMPT_EVERY_ = 0x10;
    static constexpr uint32_t PROMPT_ONCE_ = 0x20;
    static constexpr uint32_t MASK_ = 0x3F;
};

// The operation type, the per-file request body and the module numbers of
// both sides.
struct VuriRemoveWire {
    static constexpr uint8_t TYPE_ = 0x02;
    static constexpr uint8_t REQUEST_CONFIRM_ = 1;
    static constexpr uint8_t REQUEST_NOTIFY_ = 2;
    static constexpr uint8_t FLAG_AS_FILE_ = 0x80;
    static constexpr uint8_t FLAG_AS_DIRECTORY_ = 0x40;
    static constexpr uint8_t FLAG_PATH_SPECIFIER_ = 0x20;
    static constexpr uint8_t FLAG_RELATIVE_SPECIFIER_ = 0x10;
    static constexpr uint8_t FLAG_INTERACTIVE_ = 0x01;
    static constexpr uint8_t FLAG_DELETED_ = 0x02;
    static constexpr uint8_t FLAG_PARENT_DELETED_ = 0x04;
    static constexpr uint8_t EXTENSION_DIRECTORY_ENTER_ = 0x80;
    static constexpr uint8_t EXTENSION_DIRECTORY_EXIT_ = 0x40;
    static constexpr uint8_t EXTENSION_WRITE_PROTECTED_ = 0x01;
    static constexpr uint8_t LIST_COMPLETE_ = 0x80;
    // Owning side: finder 1, remover 2, requester 3; requesting side:
    // monitor 1, responder 2, target supplier 3.
    static constexpr uint8_t MODULE_1_ = 1;
    static constexpr uint8_t MODULE_2_ = 2;
    static constexpr uint8_t MODULE_3_ = 3;
};

}  // namespace _zyr::driver::remove
