#include "engine/session/ZyrpString.h"

#include <openssl/crypto.h>

namespace _zyr::proto {

ZyrpString::ZyrpString(uint16_t length, const uint8_t* bytes) {
    if (bytes != nullptr) _bytes.assign(bytes, bytes + length);
}

ZyrpString::~ZyrpString() {
    OPENSSL_cleanse(_bytes.data(), _bytes.size());
}

}  // namespace _zyr::proto
