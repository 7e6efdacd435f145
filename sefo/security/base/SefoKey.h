#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sefo/security/base/SefoKeyEncoding.h"

namespace sefo::security::key {

// An opaque key encoding with a format name (how the bytes are encoded) and
// an algorithm name (what kind of key it is). The bytes are wiped before
// their buffer is released.
class SefoKey {
public:
    SefoKey() noexcept;
    SefoKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm);
    SefoKey(const SefoKey& other);
    virtual ~SefoKey();

    SefoKey& operator=(const SefoKey& other);

    // A new heap deep copy of the same dynamic class, owned by the caller.
    virtual SefoKey* createClone() const;
    // Copies the encoding into the buffer and answers its length; a null or
    // short buffer raises SefoInsufficientBufferException with the length.
    virtual size_t getEncoded(void* buffer, size_t capacity) const;
    virtual const std::string& getFormat() const;
    virtual const std::string& getAlgorithm() const;

private:
    SefoKeyEncoding _encoding;
};

}  // namespace sefo::security::key
