/*
 * Computes SHA-256 over a list of parts and fills buffers with random bytes through OpenSSL. The
 * vector-returning calculate and verify both go through the calculate that writes to a caller's
 * buffer, so they order and skip parts alike.
 */
#include "engine/protocol/auth/ZyrsaTokenDigest.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <memory>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoMessageDigest.h"

namespace _zyr::auth::token {

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaTokenDigest";
}

void ZyrsaTokenDigest::calculate(std::initializer_list<Part> parts, uint8_t* out) {
    std::unique_ptr<sefo::security::SefoMessageDigest> digest(
        sefo::security::SefoMessageDigest::createInstance(sefo::security::SefoMessageDigest::SHA_256));
    for (const Part& part : parts) {
        if (part.data != nullptr && part.length != 0) digest->update(part.data, part.length);
    }
    digest->digest(out, LENGTH_);
}

ZyrsaTokenBytes ZyrsaTokenDigest::calculate(std::initializer_list<Part> parts) {
    ZyrsaTokenBytes out(LENGTH_);
    calculate(parts, out.data());
    return out;
}

bool ZyrsaTokenDigest::verify(std::initializer_list<Part> parts, const uint8_t* expected, size_t expectedLength) {
    uint8_t actual[LENGTH_];
    calculate(parts, actual);
    const bool equal = sefo::security::SefoMessageDigest::isEqual(actual, LENGTH_, expected, expectedLength);
    // The recomputed digest is wiped from the stack after the comparison, so the result is held in
    // equal first.
    OPENSSL_cleanse(actual, sizeof actual);
    return equal;
}

void ZyrsaTokenDigest::generateRandomBytes(uint8_t* buffer, size_t length) {
    // A zero length returns before RAND_bytes is reached, so buffer may then be null.
    if (length == 0) return;
    if (RAND_bytes(buffer, static_cast<int>(length)) != 1) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

}  // namespace _zyr::auth::token
