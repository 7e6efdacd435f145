#pragma once

#include <cstdint>

namespace _zyr::driver::mkd {

// The reasons of the make-directory operation's directories and openings.
struct VuriMakeDirectoryReasons {
    static constexpr uint16_t NOT_PERMITTED_ = 0x2C03;
    // A directory the creation call did not create.
    static constexpr uint16_t NOT_CREATED_ = 0x2C05;
    static constexpr uint16_t FILE_ENTRY_NOT_FOUND_ = 0x9005;
    static constexpr uint16_t FILE_REQQ_FULL_ = 0x9FFF;
    static constexpr uint16_t FILE_ALREADY_EXISTS_ = 0xA002;
    static constexpr uint16_t FILE_ACCESS_DENIED_ = 0xA003;
    static constexpr uint16_t NOT_DIR_ = 0xA00A;
    static constexpr uint16_t FILE_OUT_OF_DOC_ROOT_ = 0xAFFE;
    static constexpr uint16_t SETUP_FAILURE_ = 0xBFFB;
    static constexpr uint16_t NET_UNAVAIL_ = 0xBFFC;
    static constexpr uint16_t INTERNAL_ERROR_ = 0xFFFE;

    static bool isFailure(uint16_t reason) { return (reason & 0x8000) != 0; }
};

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
