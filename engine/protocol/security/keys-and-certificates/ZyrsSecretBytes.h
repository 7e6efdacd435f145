#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace _zyr::security {

// Key material: bytes that are overwritten with zeros whenever they are
// replaced, cleared or released.
class ZyrsSecretBytes {
public:
    ZyrsSecretBytes() = default;
    explicit ZyrsSecretBytes(size_t length) : _bytes(length, 0) {}
    ZyrsSecretBytes(const void* bytes, size_t length);
    ~ZyrsSecretBytes() { clear(); }
    ZyrsSecretBytes(const ZyrsSecretBytes&) = delete;
    ZyrsSecretBytes& operator=(const ZyrsSecretBytes&) = delete;
    ZyrsSecretBytes(ZyrsSecretBytes&& other) noexcept = default;
    ZyrsSecretBytes& operator=(ZyrsSecretBytes&& other) noexcept;

    void clear();
    // Keeps the first length bytes and wipes the rest.
    void truncate(size_t length);
    bool empty() const { return _bytes.empty(); }
    size_t size() const { return _bytes.size(); }
    // Null when empty.
    uint8_t* data() { return _bytes.empty() ? nullptr : _bytes.data(); }
    const uint8_t* data() const { return _bytes.empty() ? nullptr : _bytes.data(); }

    // The size-query rule of the key managers: copies the bytes and answers
    // their length; a null or short buffer raises
    // SefoInsufficientBufferException with the length.
    size_t copyTo(void* buffer, size_t capacity, const char* clazz, int32_t line) const;

private:
    std::vector<uint8_t> _bytes;
};

}  // namespace _zyr::security
