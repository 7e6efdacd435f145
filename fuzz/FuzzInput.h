#pragma once
// Reads a fuzz input front to back: little-endian numbers and byte runs,
// each cut short where the input ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zyrfuzz {

class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
    bool has(size_t n) const { return static_cast<size_t>(_end - _p) >= n; }
    uint64_t le(size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n && _p < _end; ++i) v |= uint64_t{*_p++} << (8 * i);
        return v;
    }
    std::string bytes(size_t n) {
        const size_t k = std::min(n, static_cast<size_t>(_end - _p));
        std::string s(reinterpret_cast<const char*>(_p), k);
        _p += k;
        return s;
    }

private:
    const uint8_t* _p;
    const uint8_t* _end;
};

}  // namespace zyrfuzz
