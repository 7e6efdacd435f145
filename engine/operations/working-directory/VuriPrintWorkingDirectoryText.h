#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::pwd {

// The working directory as it travels between the halves and their
// adapters: its sequence (1 for the only text of an operation on the
// accepting side, the TEXT BLOCK's on the requesting side) and the path in
// the host encoding. Every hand-over between threads copies it.
struct VuriPrintWorkingDirectoryText {
    uint16_t sequence = 0;
    std::string text;
};

}  // namespace _zyr::driver::pwd
