/*
 * Implements comparison, copying and hexadecimal dumping of raw byte ranges. The functions share
 * no state, and failures in copying surface as the foundation's exceptions.
 */
#include "sefo/io/SefoByteArrayUtility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <openssl/crypto.h>

#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace io {
namespace _util {

namespace {
const char* const CLAZZ = "sefo::io::_util::SefoByteArrayUtility";
}

bool SefoByteArrayUtility::isEqual(const uint8_t* a, uint64_t aLength, const uint8_t* b, uint64_t bLength) {
    if (aLength != bLength) return false;
    // Empty ranges are equal without a look at the pointers, so null is fine with length 0.
    if (aLength == 0) return true;
    // MACs and digests are compared through here: the time taken must not
    // tell how many leading bytes matched.
    return CRYPTO_memcmp(a, b, aLength) == 0;
}

uint8_t* SefoByteArrayUtility::createBytes(const uint8_t* source, uint64_t length, uint64_t* resultLength) {
    if (!source || !resultLength) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // malloc(0) may return null, which would pass for a failed allocation, so at least one byte is
    // requested.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    if (!copy) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    std::memcpy(copy, source, length);
    *resultLength = length;
    return copy;
}

void SefoByteArrayUtility::dumpAndDigest(const char* title, const uint8_t* bytes, uint64_t length) {
    std::printf("%s\n", title ? title : "");
    int32_t count = static_cast<int32_t>(length & 0xFFFFFFFFu);
    for (int32_t i = 0; i < count && bytes; ++i) {
        // Each row holds 16 bytes behind its offset, with a wider gap after the eighth: byte 16
        // starts the row marked 0010.
        if (i % 16 == 0) std::printf("%04x  ", i);
        if (i % 16 == 15)
            std::printf("%02x\n", bytes[i]);
        else if (i % 16 == 7)
            std::printf("%02x  ", bytes[i]);
        else
            std::printf("%02x ", bytes[i]);
    }
    std::printf("\n");
}

}  // namespace _util
}  // namespace io
}  // namespace sefo
