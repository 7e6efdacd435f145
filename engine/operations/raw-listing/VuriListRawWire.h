#pragma once

#include <cstdint>

namespace _zyr::driver::listraw {

// The raw listing's type, option word, flags and module numbers.
struct VuriListRawWire {
    static constexpr uint8_t TYPE_ = 0x03;
    // The requesting side only asks which listing command the accepting
    // side speaks.
    static constexpr uint32_t OPTION_QUERY_TYPE_ = 0x00000001;
    static constexpr uint8_t LIST_COMPLETE_ = 0x80;
    // A text block followed by a line break carries both.
    static constexpr uint8_t TEXT_LINE_BREAK_ = 0x40;
    static constexpr uint8_t TEXT_FOOTER_LINE_BREAK_ = 0x80;
    // The fin body of the accepting side's exit-code REQUEST.
    static constexpr uint8_t FIN_EXIT_CODE_ = 0x80;
    // Accepting side: command invoker 1; requesting side: command receiver
    // 1, path supplier 2.
    static constexpr uint8_t MODULE_INVOKER_ = 1;
    static constexpr uint8_t MODULE_RECEIVER_ = 1;
    static constexpr uint8_t MODULE_SUPPLIER_ = 2;
};

}  // namespace _zyr::driver::listraw
