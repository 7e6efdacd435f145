#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer {

// One whole-file digest as a transfer side keeps it: up to 256 bytes and the
// wire id of its algorithm; present while its length is not 0. The bytes are
// held only once a digest was set: most records of a transfer never hold
// one, and each made and cleared its capacity.
class ZyrdtDigestValue {
public:
    static constexpr size_t CAPACITY_ = 256;

    // A digest longer than the capacity, or bytes missing for a length,
    // throw SefoIllegalArgumentException naming clazz and change nothing.
    void set(const char* clazz, const uint8_t* bytes, uint16_t length, uint8_t algorithm) {
        if (length > CAPACITY_ || (length != 0 && bytes == nullptr))
            throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__);
        if (length != 0) {
            if (!_bytes) _bytes = std::make_unique_for_overwrite<uint8_t[]>(CAPACITY_);
            std::memcpy(_bytes.get(), bytes, length);
        }
        _length = length;
        _algorithm = algorithm;
    }
    bool present() const { return _length != 0; }
    // Null until a digest was set.
    const uint8_t* data() const { return _bytes.get(); }
    uint16_t length() const { return _length; }
    uint8_t algorithm() const { return _algorithm; }

private:
    std::unique_ptr<uint8_t[]> _bytes;
    uint16_t _length = 0;
    uint8_t _algorithm = 0;
};

}  // namespace _zyr::driver::transfer
