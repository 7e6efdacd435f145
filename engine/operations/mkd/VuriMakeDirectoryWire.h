#pragma once

#include <cstdint>

namespace _zyr::driver::mkd {

// The operation's type, option word, list and element flags, and the
// module numbers of both sides.
struct VuriMakeDirectoryWire {
    static constexpr uint8_t TYPE_ = 0x06;
    static constexpr uint32_t OPTION_PARENTS_ = 0x00000001;
    static constexpr uint8_t LIST_COMPLETE_ = 0x80;
    static constexpr uint8_t REQUEST_NOTIFY_ = 1;
    static constexpr uint8_t FLAG_CREATED_ = 0x01;
    static constexpr uint8_t FLAG_PARENT_CREATED_ = 0x02;
    static constexpr uint8_t FLAG_ALREADY_EXISTS_ = 0x04;
    // Owning side: creator 1, finder 2, requester 3; requesting side:
    // directory responder 1, target supplier 2.
    static constexpr uint8_t MODULE_CREATOR_ = 1;
    static constexpr uint8_t MODULE_FINDER_ = 2;
    static constexpr uint8_t MODULE_REQUESTER_ = 3;
    static constexpr uint8_t MODULE_RESPONDER_ = 1;
    static constexpr uint8_t MODULE_SUPPLIER_ = 2;
};

// The states a directory record passes.
struct VuriMakeDirectoryStates {
    static constexpr uint8_t WAITING_ = 0x00;
    static constexpr uint8_t ACCEPTED_ = 0x12;
    static constexpr uint8_t CREATING_ = 0x21;
    static constexpr uint8_t CREATED_ = 0x22;
    static constexpr uint8_t NOTIFYING_ = 0x31;
    static constexpr uint8_t COMPLETED_ = 0x7F;
    static constexpr uint8_t REJECTED_ = 0xFE;
    static constexpr uint8_t ERROR_ = 0xFF;
};

}  // namespace _zyr::driver::mkd
