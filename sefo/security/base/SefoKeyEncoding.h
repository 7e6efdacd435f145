#pragma once
// A key's encoding with its format name (how the bytes are encoded) and its
// algorithm name (what kind of key it is), as a key and a key spec each
// hold it: the bytes copied deep and wiped before their buffer is released.
// Each call names its holder (clazz), whose name the failures carry.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sefo::security::key {

class SefoKeyEncoding {
public:
    SefoKeyEncoding() noexcept = default;
    // Copied only through load, which names the holder.
    SefoKeyEncoding(const SefoKeyEncoding&) = delete;
    SefoKeyEncoding& operator=(const SefoKeyEncoding&) = delete;
    ~SefoKeyEncoding() { wipe(); }

    // Takes a copy of the bytes and the names, the old bytes wiped; nothing
    // changes where it fails.
    void load(const char* clazz, const void* bytes, size_t length, const std::string& format,
              const std::string& algorithm);
    void load(const char* clazz, const SefoKeyEncoding& other) {
        load(clazz, other._bytes, other._length, other._format, other._algorithm);
    }
    // Copies the bytes into the buffer and answers their length; a null or
    // short buffer raises SefoInsufficientBufferException with the length.
    size_t copyTo(const char* clazz, void* buffer, size_t capacity) const;
    const std::string& format() const noexcept { return _format; }
    const std::string& algorithm() const noexcept { return _algorithm; }
    // The bytes wiped and released; the names stay.
    void wipe() noexcept;

private:
    size_t _length = 0;
    uint8_t* _bytes = nullptr;
    std::string _format;
    std::string _algorithm;
};

}  // namespace sefo::security::key
