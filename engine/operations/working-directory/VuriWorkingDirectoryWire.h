#pragma once

#include <cstdint>

namespace _zyr::driver::pwd {

// The printing of the working directory (type 7): its option word and the
// one module of each side.
struct VuriPrintWorkingDirectoryWire {
    static constexpr uint8_t TYPE_ = 0x07;
    static constexpr uint32_t OPTION_PHYSICAL_ = 0x00000001;
    static constexpr uint32_t OPTION_LOGICAL_ = 0x00000002;
    // The accepting side's resolver and the requesting side's receiver.
    static constexpr uint8_t MODULE_RESOLVER_ = 1;
    static constexpr uint8_t MODULE_RECEIVER_ = 1;
};

}  // namespace _zyr::driver::pwd

namespace _zyr::driver::cwd {

// The change of the working directory (type 8): its option word and the
// separator of the path it sends.
struct VuriChangeWorkingDirectoryWire {
    static constexpr uint8_t TYPE_ = 0x08;
    static constexpr uint32_t OPTION_PHYSICAL_ = 0x00000001;
    static constexpr char SEPARATOR_ = '/';
};

}  // namespace _zyr::driver::cwd
