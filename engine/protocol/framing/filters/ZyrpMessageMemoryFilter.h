#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace _zyr::proto::msg::filter {

// The back-end of an in-memory I/O filter: what is written is kept in one
// buffer, and reads take it back from the start, in order. The benchmarks
// and tests of the structures run through it to measure and check them
// without a transport.
class ZyrpMessageMemoryFilter {
public:
    void s_send(const void* data, size_t length);
    // Up to length bytes of what was written and not yet read; fewer at
    // the end.
    size_t s_recv(void* data, size_t length);

    const std::vector<uint8_t>& bytes() const { return _bytes; }
    // Reads again from the start.
    void rewind() { _read = 0; }
    // Drops what was written and read.
    void clear() {
        _bytes.clear();
        _read = 0;
    }

private:
    std::vector<uint8_t> _bytes;
    size_t _read = 0;
};

}  // namespace _zyr::proto::msg::filter
