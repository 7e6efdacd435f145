#pragma once
// An in-memory file holding the fuzz input, for readers that take a path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zyrfuzz {

class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : _fd(::memfd_create("fuzz", MFD_CLOEXEC)) {
        size_t done = 0;
        while (_fd >= 0 && done < size) {
            const ssize_t n = ::write(_fd, data + done, size - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
    ~MemoryFile() {
        if (_fd >= 0) ::close(_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    // Each open of the path reads the input from its start.
    std::string path() const { return "/proc/self/fd/" + std::to_string(_fd); }

private:
    int _fd;
};

}  // namespace zyrfuzz
