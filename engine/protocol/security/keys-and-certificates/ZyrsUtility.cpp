/*
 * Gathers stateless helpers for random bytes, digests and certificate checks. The public digest
 * calls for one, two or three arrays fill unused places with null and zero and end in one shared
 * routine. Verification runs that routine twice, first to learn the digest length and then to
 * compute the digest, and passes the result to the constant-time comparison. Both certificate
 * tests go through the X.509 conversion, so any other certificate type answers false.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"

#include <openssl/crypto.h>
#include <strings.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/names/SefoX500Principal.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsUtility";

}  // namespace

// Both the type name and the dynamic type must agree, else the answer is null. The pointer refers
// to the caller's own object, so it is valid only as long as that certificate.
const sefo::security::cert::SefoX509Certificate* ZyrsUtility::asX509(
    const sefo::security::cert::SefoCertificate& certificate) {
    if (strcasecmp(certificate.getType().c_str(), "X.509") != 0) return nullptr;
    return dynamic_cast<const sefo::security::cert::SefoX509Certificate*>(&certificate);
}

void ZyrsUtility::generateRandomBytes(void* buffer, size_t size) {
    // This check precedes the one for zero: a size of 6 leaves 2 and throws, while 0 passes it and
    // returns without looking at the buffer.
    if (size % 4 != 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (size == 0) return;
    if (buffer == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    // One request; the loop only resumes a read cut short by a signal or by
    // the kernel's per-call limit on large requests.
    while (done < size) {
        // With flags 0 the call blocks until the kernel's random pool is initialised. A short
        // answer moves the start forward: if 256 of 1024 bytes arrive, the next call asks for 768
        // at offset 256.
        const ssize_t n = ::getrandom(out + done, size - done, 0);
        if (n < 0) {
            // An interrupted call delivered nothing, so it is repeated with done unchanged. Any
            // other error throws and leaves the bytes filled so far in the buffer.
            if (errno == EINTR) continue;
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
        }
        done += static_cast<size_t>(n);
    }
}

bool ZyrsUtility::isEqual(const void* a, size_t aLength, const void* b, size_t bLength) {
    return sefo::security::SefoMessageDigest::isEqual(a, aLength, b, bLength);
}

size_t ZyrsUtility::calculateDigest(const std::string& algorithm, const void* data, size_t length, void* out,
                                    size_t outSize) {
    return _calculateDigest(algorithm, data, length, nullptr, 0, nullptr, 0, out, outSize);
}

size_t ZyrsUtility::calculateDigestTwoByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                                 const void* data2, size_t length2, void* out, size_t outSize) {
    return _calculateDigest(algorithm, data1, length1, data2, length2, nullptr, 0, out, outSize);
}

size_t ZyrsUtility::calculateDigestThreeByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                                   const void* data2, size_t length2, const void* data3, size_t length3,
                                                   void* out, size_t outSize) {
    return _calculateDigest(algorithm, data1, length1, data2, length2, data3, length3, out, outSize);
}

bool ZyrsUtility::verifyDigest(const std::string& algorithm, const void* data, size_t length, const void* expected,
                               size_t expectedLength) {
    return _verifyDigest(algorithm, data, length, nullptr, 0, nullptr, 0, expected, expectedLength);
}

bool ZyrsUtility::verifyDigestTwoByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                            const void* data2, size_t length2, const void* expected,
                                            size_t expectedLength) {
    return _verifyDigest(algorithm, data1, length1, data2, length2, nullptr, 0, expected, expectedLength);
}

bool ZyrsUtility::verifyDigestThreeByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                              const void* data2, size_t length2, const void* data3, size_t length3,
                                              const void* expected, size_t expectedLength) {
    return _verifyDigest(algorithm, data1, length1, data2, length2, data3, length3, expected, expectedLength);
}

size_t ZyrsUtility::_calculateDigest(const std::string& algorithm, const void* data1, size_t length1, const void* data2,
                                     size_t length2, const void* data3, size_t length3, void* out, size_t outSize) {
    using sefo::security::SefoMessageDigest;
    // The first array must not be null even with length 0, unlike the second and third.
    if (data1 == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::unique_ptr<SefoMessageDigest> digest;
    try {
        digest.reset(SefoMessageDigest::createInstance(algorithm));
    } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__, &e);
    }
    const uint32_t digestLength = digest->getDigestLength();
    // The size is checked before any data is hashed, so a call with a null output is a cheap
    // length query; _verifyDigest relies on this.
    if (out == nullptr || outSize < digestLength) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, digestLength);
    }
    // The digest sees one continuous input: "ab" then "c" gives the same result as "a" then "bc".
    // Callers that need the split to matter have to encode it in the data.
    digest->update(data1, length1);
    if (data2 != nullptr && length2 != 0) digest->update(data2, length2);
    if (data3 != nullptr && length3 != 0) digest->update(data3, length3);
    return static_cast<size_t>(digest->digest(out, outSize));
}

bool ZyrsUtility::_verifyDigest(const std::string& algorithm, const void* data1, size_t length1, const void* data2,
                                size_t length2, const void* data3, size_t length3, const void* expected,
                                size_t expectedLength) {
    size_t required = 0;
    try {
        // The null output makes this call throw with the needed length, 32 for SHA-256 for
        // example. Only that exception is caught; a null first array or an unknown algorithm still
        // reaches the caller.
        _calculateDigest(algorithm, data1, length1, data2, length2, data3, length3, nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = static_cast<size_t>(e.getRequired());
    }
    std::vector<unsigned char> buffer;
    try {
        buffer.assign(required, 0);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // Declared after the buffer, the guard is destroyed before it, so the computed digest is wiped
    // while its memory is still valid, on a normal return and on an exception alike.
    sefo::_rt::SefoScopeGuard cleanse([&] { OPENSSL_cleanse(buffer.data(), buffer.size()); });
    const size_t written =
        _calculateDigest(algorithm, data1, length1, data2, length2, data3, length3, buffer.data(), buffer.size());
    // The written length takes part in the comparison, so an expected value of 20 bytes never
    // matches a digest of 32.
    return isEqual(buffer.data(), written, expected, expectedLength);
}

bool ZyrsUtility::isCA(const sefo::security::cert::SefoCertificate& certificate) {
    const auto* x509 = asX509(certificate);
    // Only -1 means that this is not a CA. A value of 0 still counts as one, so the test must not
    // become "greater than 0".
    return x509 != nullptr && x509->getBasicConstraints() != -1;
}

bool ZyrsUtility::isSelfSigned(const sefo::security::cert::SefoCertificate& certificate) {
    const auto* x509 = asX509(certificate);
    // Only the two names are compared, so a true answer does not prove that the certificate was
    // signed with its own key.
    return x509 != nullptr && x509->getIssuerX500Principal().equals(x509->getSubjectX500Principal());
}

}  // namespace _zyr::security
