/*
 * Serves random bytes from a batch, moving _next forward and refilling when the rest is too short.
 */
#include "engine/protocol/framing/filters/ZyrpIVReserve.h"

#include <cstring>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace _zyr::proto::msg::filter {

ZyrpIVReserve::~ZyrpIVReserve() {
    OPENSSL_cleanse(_bytes, sizeof _bytes);
}

bool ZyrpIVReserve::take(uint8_t* out, size_t length) {
    if (length > BATCH_BYTES_) return false;
    // A short tail is skipped, not joined to the new batch: with 10 bytes left, a request for 16
    // draws all 4096 again.
    if (BATCH_BYTES_ - _next < length) {
        if (RAND_bytes(_bytes, static_cast<int>(BATCH_BYTES_)) != 1) {
            // Marks the batch as used up, so the next call draws again instead of serving bytes
            // from the failed draw.
            _next = BATCH_BYTES_;
            return false;
        }
        _next = 0;
    }
    std::memcpy(out, _bytes + _next, length);
    OPENSSL_cleanse(_bytes + _next, length);
    _next += length;
    return true;
}

}  // namespace _zyr::proto::msg::filter
