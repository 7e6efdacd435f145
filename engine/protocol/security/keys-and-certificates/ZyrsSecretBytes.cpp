/*
 * Holds key bytes in a vector and wipes them before their storage is given up or reused. Each wipe
 * comes before the size changes, because the size tells how much to wipe.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"

#include <openssl/crypto.h>

#include <cstring>
#include <new>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::security {

ZyrsSecretBytes::ZyrsSecretBytes(const void* bytes, size_t length) {
    try {
        _bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("_zyr::security::ZyrsSecretBytes", __LINE__, e);
    }
}

ZyrsSecretBytes& ZyrsSecretBytes::operator=(ZyrsSecretBytes&& other) noexcept {
    if (this != &other) {
        // A plain vector move would release the old bytes unwiped, so they are cleared first.
        clear();
        _bytes = std::move(other._bytes);
        other._bytes.clear();
    }
    return *this;
}

void ZyrsSecretBytes::clear() {
    if (!_bytes.empty()) OPENSSL_cleanse(_bytes.data(), _bytes.size());
    _bytes.clear();
    _bytes.shrink_to_fit();
}

void ZyrsSecretBytes::truncate(size_t length) {
    if (length >= _bytes.size()) return;
    // Cutting 48 bytes to 32 wipes the 16 from offset 32; shrinking does not reallocate, so no
    // stray copy arises.
    OPENSSL_cleanse(_bytes.data() + length, _bytes.size() - length);
    _bytes.resize(length);
}

size_t ZyrsSecretBytes::copyTo(void* buffer, size_t capacity, const char* clazz, int32_t line) const {
    // A null buffer throws even when there are no bytes to copy.
    if (buffer == nullptr || capacity < _bytes.size()) {
        throw sefo::_rt::SefoInsufficientBufferException(clazz, line, _bytes.size());
    }
    if (!_bytes.empty()) std::memcpy(buffer, _bytes.data(), _bytes.size());
    return _bytes.size();
}

}  // namespace _zyr::security
