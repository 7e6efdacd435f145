#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::remove::initiator {

// What a target stands for in a measuring run (no application I/O): a
// named directory is a directory of numbered synthetic files of one size,
// a named file one synthetic file. Nothing below the target is read and
// nothing is removed.
struct ZyrdriNoApplicationIOTarget {
    // 0 makes the target a file.
    uint32_t numberOfFiles = 0;
    int64_t fileSize = 0;

    bool isDirectory() const { return numberOfFiles != 0; }
    // The name of the synthetic file at position of the directory.
    static std::string entryName(uint32_t position) { return "file_nodiskio_" + std::to_string(position); }
};

}  // namespace _zyr::driver::remove::initiator
