#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "sefo/io/SefoByteArrayUtility.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::cert {

// True when `other`'s encoding equals the given bytes. The other object is
// read through the two-call size protocol of getEncoded (a probe that raises
// SefoInsufficientBufferException with the size, then the copy); an object
// that still refuses the copy is unequal. No memory raises SefoStdException
// under the caller's class name.
template <class T>
bool hasEncoding(const T& other, const void* der, size_t length, const char* clazz, int line) {
    size_t required = 0;
    try {
        required = other.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = static_cast<size_t>(e.getRequired());
    }
    std::vector<unsigned char> block;
    try {
        block.resize(required == 0 ? 1 : required);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, line, e);
    }
    size_t written = 0;
    try {
        written = other.getEncoded(block.data(), required);
    } catch (const sefo::_rt::SefoInsufficientBufferException&) {
        return false;
    }
    return sefo::io::_util::SefoByteArrayUtility::isEqual(static_cast<const uint8_t*>(der), length, block.data(),
                                                          written);
}

}  // namespace sefo::security::cert
