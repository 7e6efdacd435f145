#pragma once

#include <cstddef>
#include <cstdint>

namespace sefo::security::key {
class SefoKey;
}

namespace sefo::crypto::_filter::impl {

// The raw bytes of a secret key for one keying of a cipher filter. A key of
// up to 64 bytes is encoded into storage held inline, so that keying a
// message costs no allocation; a longer one goes to the heap. The bytes are
// wiped on every path.
class SefoCipherKeyBytes {
public:
    // SefoInvalidKeyException (clazz, line) when key is not a secret key.
    SefoCipherKeyBytes(const sefo::security::key::SefoKey& key, const char* clazz, int line);
    SefoCipherKeyBytes(const SefoCipherKeyBytes&) = delete;
    SefoCipherKeyBytes& operator=(const SefoCipherKeyBytes&) = delete;
    ~SefoCipherKeyBytes();

    const uint8_t* data() const noexcept { return _bytes; }
    size_t size() const noexcept { return _length; }

private:
    uint8_t _inline[64];
    uint8_t* _heap = nullptr;
    const uint8_t* _bytes = _inline;
    size_t _length = 0;
};

}  // namespace sefo::crypto::_filter::impl
