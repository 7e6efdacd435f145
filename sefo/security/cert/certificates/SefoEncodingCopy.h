#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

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

}  // namespace sefo::security::cert
