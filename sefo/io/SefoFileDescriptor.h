#pragma once
// The descriptor number of an open file, as a small value object. It never
// closes anything: the file that made it owns the descriptor.
#include <cstdint>

namespace sefo {
namespace io {

class SefoFileDescriptor {
public:
    explicit SefoFileDescriptor(int32_t fd) : _fd(fd) {}
    ~SefoFileDescriptor() { _fd = 0; }
    SefoFileDescriptor(const SefoFileDescriptor&) = delete;
    SefoFileDescriptor& operator=(const SefoFileDescriptor&) = delete;

    int32_t getFD() const { return _fd; }

private:
    int32_t _fd;
};

}  // namespace io
}  // namespace sefo
