#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::cert {

// A heap copy (released with free) of the length bytes of an encoding, which
// the certificate, CRL, CRL-entry and principal objects own. No memory raises
// SefoStdException under the caller's class name.
inline unsigned char* copyOfEncoding(const void* der, uint64_t length, const char* clazz, int line) {
    auto* block = static_cast<unsigned char*>(std::malloc(length));
    if (block == nullptr) {
        throw sefo::_rt::SefoStdException(clazz, line, std::bad_alloc());
    }
    std::memcpy(block, der, length);
    return block;
}

// getEncoded of those objects: the length bytes of the encoding into buffer,
// their count answered. A missing or smaller buffer raises
// SefoInsufficientBufferException under the caller's class name, with the
// needed length and message (none when null).
inline size_t copyEncodingInto(void* buffer, size_t capacity, const void* der, uint64_t length, const char* clazz,
                               int line, const char* message) {
    if (buffer == nullptr || capacity < length) {
        if (message == nullptr) throw sefo::_rt::SefoInsufficientBufferException(clazz, line, length);
        throw sefo::_rt::SefoInsufficientBufferException(clazz, line, length, message);
    }
    if (length != 0) std::memcpy(buffer, der, length);
    return static_cast<size_t>(length);
}

}  // namespace sefo::security::cert
